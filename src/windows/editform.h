#pragma once
// The command dialog: one window for every definition of defs/dialogs/. It
// lays the fields out, gates them by the target server's version and the
// object's current values, reads an existing object back, shows help beside
// the form and sends the composed command.
#include "core/grid.h"
#include "defs/dialogengine.h"
#include "hintbody.h"
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// What a dialog says when there is nothing to send.
inline const QString nothingchanged = QStringLiteral("Nothing has been changed.");

class QLabel;
class QPushButton;
class Tjform;

// The help panel beside the form: a red heading and a scrolled white area
// that draws the help markup (hintmarkup.h).
class Thintdisp_f : public QWidget
{
    Q_OBJECT
public:
    explicit Thintdisp_f(QWidget *parent = nullptr);
    void clear();
    // A help text with its markup, in the panel's proportional font.
    void showtext(const QString &heading, const QString &text);
    // A command's own help text in the fixed font.
    void showdetail(const QString &heading, const QString &text);
    void disp_option(const QString &text) { showtext(QString(), text); }
    void disp_detail(const QString &text) { showdetail(QString(), text); }
    QLabel *heading;
    Thintbody *body;
};

class Teditform : public QDialog
{
    Q_OBJECT
public:
    Teditform(const tdialogdef &def, QWidget *parent = nullptr);
    ~Teditform() override = default;

    // The dialog of def: an instance of the class registered for its name in
    // dialogclasses.cpp when it has behaviour of its own, else the engine.
    static std::unique_ptr<Teditform> make(const tdialogdef &def, QWidget *parent = nullptr);

    // Runs def modally for the opener's three parameters. The target is the
    // opener's server and collector, or without one the current server on
    // the current collector. Returns 1 when the server accepted the command
    // (or, for dialogs that leave it to the opener, when it was composed into
    // *composed), 2 when the dialog was not shown, 0 when cancelled.
    static int showdialog(const tdialogdef &def, const QString &p1, const QString &p2 = {}, const QString &p3 = {},
                          Tjform *opener = nullptr, QString *composed = nullptr);
    // The same on a named server of collector slot col.
    static int showdialogon(const tdialogdef &def, const QString &serv, int col, const QString &p1 = {},
                            const QString &p2 = {}, const QString &p3 = {}, QWidget *parent = nullptr,
                            QString *composed = nullptr);

    // Replaces the modal run of showdialog (the tour photographs instead of
    // waiting for a click); returns the previous runner, null for exec().
    using trunner = std::function<int(Teditform &)>;
    static trunner setrunner(trunner r);

    // Parameters naming an object of the dialog's kind that exists on the
    // server (the first row of its table), for update dialogs opened without
    // an opener; empty when there is none.
    static tdialogparms sampleobject(const tdialogdef &def, const QString &serv, int col);

    // The steps of a run, public for the tour and the tests.
    void settarget(const QString &serv, int servnum, int col, int vers);
    void setparms(const QString &p1, const QString &p2, const QString &p3);
    void prepare();  // fills the lists, reads an existing object back, gates the fields
    void initfill(const QString &text);
    void compsetup(int pass);
    void display(const QString &key);
    virtual bool save();  // "Save and exit": composes and sends; true when accepted
    // A dialog's own additions after the fields are filled (buttons, labels).
    virtual void adjust() {}
    // Sends a composed command the way the definition says; true when accepted.
    bool send(const QString &command);
    // Adds a button beside "Save and exit".
    QPushButton *addbutton(const QString &caption);
    static void setselection(class QComboBox *combo, int position, const QString &value);
    bool checkvers(int atleast) const;

    // The value of field i as the command takes it, and setting it.
    QString value(size_t i) const;
    void setvalue(size_t i, const QString &v);
    QWidget *control(size_t i) const { return controls_[i]; }
    QLabel *label(size_t i) const { return labels_[i]; }

    const tdialogdef &def;
    Thintdisp_f *myhd = nullptr;
    int preselects = 0;
    int mytcol = -1, mytservnum = 0, mytservvers = 0;
    QString mytserv;
    tgrid datagrid;
    QByteArray buf;  // the object's detail text, sized by the answer
    std::vector<int> colnum;
    QString mydata, mydata2, mydata3;
    QString dbcols, cmdarg;
    QString preloadsql;           // the read-back select, written by compsetup(1); empty when none
    bool preloadwritable = true;  // false when a parameter cannot be written as an SQL string
    QString composed;             // the last command composed
    bool preloadok = true;        // false when an update dialog could not read its object

protected:
    void buildform();
    class QHBoxLayout *buttonrow_ = nullptr;
    // an update dialog reads the object's detail text, and its values when it names its table
    bool isupdate() const { return *def.detail != 0 || *def.table != 0; }
    bool readsback() const { return *def.table != 0; }
    // an update sends what the user changed; a copy sends everything it read
    bool changesonly() const { return readsback() && QByteArrayView(def.command).startsWith("upd"); }
    tdialogparms parms() const { return {mydata, mydata2, mydata3}; }

private:
    std::vector<QWidget *> controls_;
    std::vector<QLabel *> labels_;
    QStringList initial_;  // the values the fields were filled with
    QLabel *objectlabel_ = nullptr;
};

// Opens the dialog of class cls (a definition of defs/dialogs/) as
// showdialog does; 2 when there is no such dialog.
int opendialog(const QString &cls, const QString &p1 = {}, const QString &p2 = {}, const QString &p3 = {},
               Tjform *opener = nullptr, QString *composed = nullptr);
