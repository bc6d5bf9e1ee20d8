#pragma once
// The command dialogs with behaviour of their own, and the pieces of it that
// need no window (the preset file, the option and script line codecs), so
// that they can be checked alone.
#include "editform.h"
#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// The node registration presets as "nodesettings.txt" keeps them: the
// first 20 lines name the slots ("empty" for a free one), then one line per
// field of a used slot, "abc" + slot (1..20) + key + "=" + value.
struct tnodepresets
{
    static constexpr int slotcount = 20;
    std::array<QString, slotcount> names;
    std::array<QList<std::pair<QString, QString>>, slotcount> values;  // key, value

    tnodepresets();
    // A text of fewer than 20 lines starts over with 20 free slots.
    static tnodepresets parse(const QString &text);
    QString text() const;
    bool isfree(int slot) const;
    int freeslot() const;  // -1 when all are used
    int find(const QString &name) const;
    QString value(int slot, const QString &key) const;
};

// One option of an option set as the editor shows it:
// name value [seqnumber=n] [force=yes]
struct tclientopt
{
    QString name, value;
    int seq = -1;  // -1: the server numbers it
    bool force = false;
};
std::optional<tclientopt> parseoptionline(const QString &line);
QString optionline(const tclientopt &o);

// The commands that make the option set name hold desc and the options of
// text (one a line), from what it held before (existing false: a new set).
// nullopt with why: the syntax error text, or the reason a value cannot be
// written; badline gets the 0-based line at fault (-1 none).
struct tcloptsetstate
{
    bool existing = false;
    QString desc;
    std::vector<tclientopt> opts;
};
std::optional<QStringList> cloptsetcommands(const QString &name, const QString &desc, const QString &text,
                                            const tcloptsetstate &before, QString *why = nullptr,
                                            int *badline = nullptr);

// A server script: "def scr" with the first line, "upd scr ... line=n" for
// the others (numbered 5, 10, ... as the server numbers appended lines).
struct tscriptline
{
    int number = 0;
    QString command;
};
std::optional<QStringList> scriptdefine(const QString &name, const QStringList &lines, const QString &descarg,
                                        QString *why = nullptr);
// An existing script's lines brought to lines: each changed line updated in
// its place, added ones numbered after the last, removed ones deleted.
std::optional<QStringList> scriptupdate(const QString &name, const std::vector<tscriptline> &before,
                                        const QStringList &lines, QString *why = nullptr);
// The editor's text as script lines: blank lines dropped, right-trimmed.
QStringList scriptlines(const QString &text);

// "Change password" beside the fields: the password goes in its own command.
class Tupdnode_f : public Teditform
{
public:
    using Teditform::Teditform;
    void adjust() override;
    bool changepassword();
};

// A copy registers a new node with the settings read from an existing one.
class Tcopynode_f : public Teditform
{
public:
    using Teditform::Teditform;
    bool save() override;
};

// Register a node, with named presets of its settings kept by the collector
// and an optional client schedule association.
class Tregnode_f : public Teditform
{
public:
    using Teditform::Teditform;
    void adjust() override;
    bool save() override;

    // The commands save sends: the registration, then the association
    // when a schedule is chosen; nullopt when they cannot be composed.
    std::optional<QStringList> commands();
    // "Save and keep window open".
    bool registerkeepopen();

    // The presets: the names offered (after "None"), choosing one, and the
    // three buttons. Each re-reads the file first and stores it after.
    QStringList presetnames() const;
    void selectpreset(const QString &name);
    bool savecurrent();
    bool saveasnew();
    bool deletecurrent();
    bool loadpresets();

    QComboBox *presetlist = nullptr;
    QComboBox *schedule = nullptr;

private:
    bool store(const tnodepresets &p);
    void capture(tnodepresets &p, int slot) const;
    void apply(const tnodepresets &p, int slot);
    void fillschedules();
    int currentslot() const;
    tnodepresets presets_;
    QStringList domscheds_;
    bool built_ = false;
};

// A whole client option set: name, description and the options as lines.
class Tclopted_f : public Teditform
{
public:
    using Teditform::Teditform;
    void adjust() override;
    bool save() override;
    // The commands save sends; nullopt after telling the user why not.
    std::optional<QStringList> commands();

    QPlainTextEdit *editor = nullptr;
    tcloptsetstate before;
    bool readok = true;

private:
    void readset();
};

// Server scripts: the lines in an editor, sent as one macro.
class Tdefscript_f : public Teditform
{
public:
    using Teditform::Teditform;
    void adjust() override;
    bool save() override;
    virtual std::optional<QStringList> commands();

    QPlainTextEdit *editor = nullptr;

protected:
    void addeditor();
};

class Tupdscript_f : public Tdefscript_f
{
public:
    using Tdefscript_f::Tdefscript_f;
    void adjust() override;
    std::optional<QStringList> commands() override;

    std::vector<tscriptline> before;
    bool linesread = false;
};

// The management class with its backup and archive copy groups.
class Tupdmanclas_f : public Teditform
{
public:
    using Teditform::Teditform;
    void adjust() override;
    bool save() override;
    // "upd mg" when the class changed, "upd co" per changed copy group.
    std::optional<QStringList> commands();

    struct tgroup
    {
        const tdialogdef *def = nullptr;
        QGroupBox *box = nullptr;
        std::vector<QWidget *> controls;
        QStringList initial;
        tgrid read;
        bool exists = false;
        QStringList values() const;
        void setvalue(size_t i, const QString &v);
    };
    tgroup backup, archive;
    // the copy group's field of keyword key
    QWidget *groupcontrol(tgroup &g, const char *key) const;

private:
    void buildgroup(tgroup &g, const tdialogdef &d, const QString &title);
};

// The column beside the help panel that a dialog's own additions go into,
// above the buttons.
QVBoxLayout *formcolumn(QLayout *buttonrow);
