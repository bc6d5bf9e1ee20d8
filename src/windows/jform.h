#pragma once
// Tjform: the base of every window that shows data from a storage server.
// It owns the target (one server, or a set of servers), the build cycle and
// its captions, the remembered bounds, version gating, the window's own
// requests and waits, the top bar and the shared keys.
#include "core/globmod.h"
#include "core/multiserver.h"
#include "core/request.h"
#include "core/servview.h"
#include <QByteArray>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <atomic>
#include <memory>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QHeaderView;
class QMenu;
class QTableWidget;
class QStatusBar;
class QVBoxLayout;
class Theadgrid_f;
class Theadgrid2_f;
class thistorychart;
class Ttopbar_f;
class Twaitframe_f;
class tsocketthread;

inline const QString allserverstext = QStringLiteral("All servers");
// ---- what the window needs of parts that land elsewhere ---------------------

class Tjform;
struct twindowhooks
{
    // The navigator's startwindow: opens window tag on a target, initsel
    // handed to the window before its first build.
    std::function<Tjform *(int tag, const QString &serv, int col, const QString &initsel)> startwindow;
    // The server selection dialog: false when cancelled.
    std::function<bool(Tjform *w, int minlevel, bool crosscap, QString &serv, int &col)> chooseserver;
    // The main window's status cycle is running.
    std::function<bool()> statuscyclebusy;
    // The navigator's list of open windows and the main window's "Windows" menu.
    std::function<void(int slot, const QString &text, Tjform *w)> addentry;
    std::function<void(int slot)> removeentry;
    // The print preview (a later part); null: not available yet.
    std::function<void(Tjform *w)> printpreview;
    // The chart of a tabbed grid's history tab (the history frames); null: none.
    std::function<std::unique_ptr<thistorychart>(QWidget *parent)> historychart;
    // The related windows of a tag: (text, tag), from the window catalogue.
    std::function<std::vector<std::pair<QString, int>>(int tag)> related;
    // The main window's status picture of a server status code.
    std::function<QIcon(int code)> statusicon;
};
twindowhooks &windowhooks();

// The process-wide references the print and save actions work on.
struct tactiverefs
{
    QPointer<Tjform> activewin;
    QPointer<QWidget> activechart, activegrid, activeheader, activegant, activeline;
};
tactiverefs &active();

// The transport multi-server and parallel requests use in production: the
// request with its return code left to the window (no dialogs off the
// user-interface thread) and p4 unchanged, its wait given up when the batch
// is cancelled.
ttransport requesttransport();
// A table of every collector slot and its servers, as the server choice needs.
tmultitable currentmultitable();

class Tjform : public QWidget, public twaithost
{
    Q_OBJECT
public:
    // tag: the window kind; name: the component name used in trace lines.
    Tjform(int tag, const QString &caption, const QString &name, bool crosscap, QWidget *parent = nullptr);
    ~Tjform() override;

    // ---- hooks, in their slot order ----
    virtual void savecols() {}
    virtual void buildcontent() {}
    virtual void updatecontent();
    virtual void printprepare() {}
    virtual void print() {}
    virtual void savetofile() {}
    virtual bool FormCloseQuery();
    virtual void FormActivate();
    virtual void localformactivate() {}
    virtual void localformshow() {}
    virtual int alternateshow(bool os390, int version) { return -1; }
    virtual bool localclosequery() { return true; }
    virtual QString getprinthead() const;
    virtual void PrintClick();
    virtual void mybringtofront();

    // ---- target ----
    // False (nothing changed) when a view file is gone and the user declines,
    // or a multi-server target is given to a window that cannot show several.
    bool settarget(const QString &serv, int col);
    QString mytserv() const;
    int mytcol() const;  // -1 resolved to the current collector
    int mytservnum() const;
    bool crossmodeon() const { return crossmode; }

    // ---- build cycle ----
    void startbuild();
    void endbuild();
    QString timestamp() const;

    // ---- bounds ----
    void usebounds();
    void savebounds(QByteArray *stream, int offset);

    // ---- version gating ----
    int servvers() const;  // own server's, or the lowest of the view (999 when none)
    bool checkvers(int atleast) const;
    bool checkversext(int lowest, int highest) const;
    void adjustpopup(QMenu *popup) const;
    QString buildselcols(std::span<const tselcoldesc> cols) const;

    // ---- requests ----
    int mydocmd(const QString &kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
                tgrid &grid);
    bool myperformcmd(const QString &cmd, const QString &okmsg);
    void wait_for_thread(tsocketthread &t) override;
    // The servers a multi-server request goes to (one in single mode).
    std::vector<ttarget> targets(int pvers = 0) const;
    tmultiresult mydomulticmd(const tmultireq &req, tgrid &grid, std::vector<tservref> &rowserv);
    tmultiresult mymultiselect(std::span<const tselcoldesc> cols, const QString &seltail, tgrid &grid,
                               std::vector<tservref> &rowserv);
    int mysingleselect(std::span<const tselcoldesc> cols, const QString &seltail, tgrid &grid);
    int mydoparcmd(const tmultireq &req, tgrid &recv);
    // Lookup lists over the servers the window shows: the first column after
    // the server of every merged row, with the head rule of the lookup lists.
    int mylist_anything(const QString &cmd, QStringList &recv, const QString &head);
    int mylist_library(QStringList &recv, const QString &head);
    int mylist_owners(QStringList &recv, const QString &head);

    // ---- plain grids (a string grid with a header control, no frame) ----
    // Sorts the rows by column in the direction sortorder, then turns sortorder round.
    void sortgrid(QTableWidget *grid, int column, bool textsort);
    // Column widths from the header's sections; sorts again by sortcol.
    void adjustgrid(QTableWidget *grid, QHeaderView *header);
    bool waitformydoparcmd();
    void settransport(ttransport t) { transport_ = std::move(t); }
    // The servers that did not answer the last multi-server request.
    const tmultiresult &lastmulti() const { return lastmulti_; }

    // ---- fields ----
    const int tag;
    const QString name;
    QString pmytserv;
    int pmytcol = -1;
    std::array<QPointer<QObject>, parslots> parthreadarr{};
    std::array<int32_t, parslots> parthreadres{};
    QString capsave;
    QString mycontent;
    QString initselect;
    int sortcol = -1;
    int mywinslot = 0;
    bool sortorder = false;
    bool onscreen = false;
    bool crosscapable = false;
    bool crossmode = false;
    bool gettingdata = false;
    bool doingmulti = false;
    std::atomic<bool> testcmdstop{false};
    Twaitframe_f *wframe = nullptr;
    Theadgrid_f *myhg = nullptr;
    Theadgrid2_f *myhg2 = nullptr;  // the tabbed frame
    tservview myview{};
    int lastrc = 0;

    Ttopbar_f *topbar = nullptr;
    QWidget *body = nullptr;  // where a window puts its content
    QStatusBar *statusbar = nullptr;

    // The status bar's text, with the servers that did not answer.
    void setstatus(const QString &text);

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void trace(const QString &what) const;
    QVBoxLayout *bodylayout = nullptr;

private:
    void listentry();
    tmultiresult runmulti(const std::function<tmultiresult(tmultirun &)> &go);
    // The message boxes of the codes the batch kept back, each code once.
    void reportcodes(const tmultiresult &res);
    QRect normalbounds_;
    ttransport transport_;
    tmultiresult lastmulti_;
    std::unique_ptr<tparcmds> par_;
    std::array<tgrid *, parslots> parrecv_{};
    QString statustext_;
};

// A new window in a free window slot: nullptr, and nothing made, when all
// slots are taken. make returns the window (nullptr: none).
template <class W, class Make> W *newinslot(Make make)
{
    const int slot = freewinslot();
    if (slot == 0) return nullptr;
    W *w = make();
    if (!w) return nullptr;
    w->mywinslot = slot;
    glob().openwins[size_t(slot - 1)] = topenwin{true, w};
    return w;
}
// Aims a window at its target (initsel read by its first build) and shows
// it; a refused target deletes the window and gives nullptr.
Tjform *showontarget(Tjform *w, const QString &serv, int col, const QString &initsel = {});
