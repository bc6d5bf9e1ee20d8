#pragma once
// The gadget column on the right of the desktop: small live panels, one kind
// of information for one server each, stacked in a grey scroll area under the
// button that opens their settings.
#include "core/grid.h"
#include "core/vaultstat.h"
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The base of every gadget: a borderless form with its header row.
class Tgadgetchild : public QFrame
{
    Q_OBJECT
public:
    Tgadgetchild(int kind, const QString &kindtext, QWidget *parent = nullptr);

    // Fetches and shows its own data; returns the height it needs.
    virtual int doupdate() = 0;
    // Shows from the shared summary (Q N rows tagged with their collector in
    // column 4); returns the height it needs.
    virtual int doupdategrid(const tgrid &shared) = 0;

    const int kind;
    int myserv = -1, mycol = -1;  // as recorded (-1: the current ones)
    int ms = -1, mc = -1;         // as shown
    int myhei = 0;
    QLabel *kindlabel = nullptr, *servlabel = nullptr;

    // The upper-cased name of the server shown.
    QString servername() const;
    // Height at creation, by kind.
    static int startheight(int kind);

protected:
    void setheader();
    QVBoxLayout *lay = nullptr;
};

// Schedule completion statistics from the server record's counts.
class Tgadget_sched_f final : public Tgadgetchild
{
    Q_OBJECT
public:
    explicit Tgadget_sched_f(QWidget *parent = nullptr);
    int doupdate() override;
    int doupdategrid(const tgrid &) override { return doupdate(); }
    // "Reset": U N for the server, then drawn again.
    void resetstats();

    QLabel *text = nullptr;
    QWidget *pie = nullptr;
    std::array<QLabel *, 3> legend{};
    QPushButton *resetbut = nullptr;
    std::array<int, 3> shares{};  // what the pie shows (all 0: no data)
};

class Tgadget_vault_f final : public Tgadgetchild
{
    Q_OBJECT
public:
    explicit Tgadget_vault_f(QWidget *parent = nullptr);
    int doupdate() override;
    int doupdategrid(const tgrid &) override { return doupdate(); }
    void showrecord(const tvaultstatrec &r);

    tvaultstatrec vstatrec;
    QLabel *outhead = nullptr, *outtotal = nullptr, *outtext = nullptr, *outstatus = nullptr;
    QLabel *inhead = nullptr, *intotal = nullptr, *instatus = nullptr;
};

// Running processes or current mounts, one line each.
class Tgadget_list_f : public Tgadgetchild
{
    Q_OBJECT
public:
    Tgadget_list_f(int kind, const QString &kindtext, QWidget *parent = nullptr);
    int doupdate() override;
    int doupdategrid(const tgrid &shared) override;
    // A click on a line: its detail window.
    void lineclicked(int row);

    QListWidget *list = nullptr;

private:
    int showlines(const QStringList &lines);
};

class Tgadget_proc_f final : public Tgadget_list_f
{
    Q_OBJECT
public:
    explicit Tgadget_proc_f(QWidget *parent = nullptr);
};

class Tgadget_mount_f final : public Tgadget_list_f
{
    Q_OBJECT
public:
    explicit Tgadget_mount_f(QWidget *parent = nullptr);
};

class Tgadget_f : public QWidget
{
    Q_OBJECT
public:
    explicit Tgadget_f(QWidget *parent = nullptr);
    ~Tgadget_f() override;

    std::vector<QPointer<Tgadgetchild>> docks;
    std::vector<QPointer<QFrame>> pans;
    int docktop = 0;
    tgrid shared;  // Q N rows of every collector, column 4 the collector index
    QPushButton *settingsbut = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *area = nullptr;  // the grey area the panels sit on
    // Until something else paces the refresh, the column refreshes itself
    // once a minute; switch it off when another timer calls updatechildren.
    QTimer owntimer;
    void setownrefresh(bool on);
    static constexpr int ownrefreshms = 60000;

    // The gadget column of the run, if any.
    static Tgadget_f *instance();

public slots:
    void buildchildren();
    void updatechildren();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void restack(const std::vector<int> &heights);
    void clearchildren();
    bool updating_ = false;
    int generation_ = 0;
    std::vector<int> heights_;
};
