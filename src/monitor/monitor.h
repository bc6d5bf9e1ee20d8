#pragma once
// Tmonitor_f, "Administrative console": the messages of one server as the
// collector gathers them, a command line with the shared history, and the
// server's notepad; the left column switches it to another server.
#include "monitorlogic.h"
#include "windows/jform.h"
#include <QIcon>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class tmsgmodel;

// What the console asks of the main window: its status cycle.
std::function<void()> &monitorstatuscycle();

class Tmonitor_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tmonitor_f(int id, QWidget *parent = nullptr);
    ~Tmonitor_f() override;

    // collector: -1 the current one, -2 keep the console's, else that index.
    void startserver(int slot, int collector);
    void statusupdate();
    void getcondata();
    void refresh();
    void doit(const QString &cmd);
    void getnotepad();
    void savenotepad();
    void menuupdate();
    bool localclosequery() override;
    // The notepad's lines, or the selected lines of the page, cut at 78 characters.
    QStringList printlines() const;
    void print() override;
    void updatecontent() override { getcondata(); }
    void buildcontent() override { getcondata(); }

    // The typed command line, as Enter runs it.
    void entercommand();
    void findask(const QString &arg);
    void findnext();
    void copytoclipboard();
    void copycommandpart();
    void reseterrorandclose();

    QString curserv;
    int colid = -1;
    std::array<int, 4> msgid{};
    std::array<int, 4> fline{-1, -1, -1, -1};
    int lastcmd = -1;
    int rclickselect = -1;
    bool backg = false;
    bool freeze = false;
    QString findarg;

    tmonpage page() const;
    tmsgmodel *model(tmonpage p) const { return models_[size_t(p)]; }
    QListView *list = nullptr;  // the list of the active page

    QTabWidget *pages = nullptr;
    QListWidget *servlist = nullptr, *collist = nullptr, *histlist = nullptr;
    QComboBox *ratebox = nullptr, *filterbox = nullptr;
    QLabel *ratelabel = nullptr, *servlabel = nullptr;
    QPushButton *stopbut = nullptr, *listbut = nullptr;
    QLineEdit *cmdline = nullptr;
    QPlainTextEdit *notepad = nullptr;
    QMenu *persmenu = nullptr;
    QTimer *refreshtimer = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *messagepage(tmonpage p);
    QWidget *consolepage();
    QWidget *notepadpage();
    void buildmenus();
    void pagechanged();
    void showhistory(bool show);
    void takehistory(int row);
    void servpopup(const QPoint &at);
    void serverrequest(const QString &kind, const QString &p1);
    QStringList selectedlines() const;
    std::array<tmsgmodel *, 4> models_{};
    std::array<QListView *, 4> views_{};
    bool fetching_ = false;
};

// Opens the console of window id (120 + server slot) on collector col (-1 the
// current one) and binds it; nullptr when no window slot is free.
Tjform *openmonitor(int id, int col);
