#pragma once
// The borderless column on the left: fast path, function groups, open
// windows, servers and collectors.
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class QVBoxLayout;

namespace navreg {
inline const QString navigatorwidth = QStringLiteral("navigatorwidth");
inline const QString navsplit1 = QStringLiteral("navsplit1");
inline const QString navsplit2 = QStringLiteral("navsplit2");
}  // namespace navreg

class Tnavigator_f : public QWidget
{
    Q_OBJECT
public:
    explicit Tnavigator_f(QWidget *parent = nullptr);

    void statusupd();
    void fastpath_select(int index);
    void addtowindowlist(const QString &caption, int slot, QWidget *w);
    void removefromwindowlist(int slot);
    void adjustoptions();
    // Writes the pane heights and width (the main window calls it when closing).
    void savesizes() const;
    void widen();
    void narrow();
    // Makes this navigator the window list of windowhooks().
    void installhooks();

    // The pane options (expanded or not).
    bool fastexpanded = true, funcexpanded = true, winexpanded = true;

    QLineEdit *fastedit = nullptr;
    QListWidget *fastlist = nullptr, *winlist = nullptr, *servlist = nullptr, *collist = nullptr;
    std::vector<QLabel *> grouplabels;
    int clickedserver = -1;
    // The main window's collector selector follows the online flags.
    std::function<void()> collectorschanged;

private:
    void fillfastpath();
    void groupclick(int label);
    void openentry(int id);
    QWidget *header(const QString &text, bool *option);
    bool eventFilter(QObject *o, QEvent *e) override;

    QWidget *fastpane = nullptr, *funcpane = nullptr, *winpane = nullptr;
    int fastheight = 115, winheight = 102;
};
