#pragma once
// Tbackground_f, the background overview: the borderless window that fills
// the desktop between navigator and gadget column, showing either the large
// title or a live message feed of the current server or of every server.
#include <QString>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QListView;
class QTimer;
class tmsgdelegate;
class tmsgmodel;
class tviewopts;

namespace bg {
inline constexpr int modes = 8;
inline constexpr int maxlines = 100;       // lines kept in the list
inline constexpr int fetchmax = 100;       // new messages asked for per fetch
inline constexpr int buffer = 200'000;     // bytes
inline constexpr int waitlimitms = 60000;  // a fetch no answer came for is given up
inline constexpr unsigned darkgrey = 0x303030;
}  // namespace bg

// The entries of the two selectors, in order.
extern const char *const backgroundmodes[bg::modes];
struct tbgrefresh
{
    const char *text;
    int ms;
};
extern const tbgrefresh backgroundrefreshes[5];

// What a mode asks the collector (kind "X"; parameter 2 the last message id,
// 3 the count): sub-kind and extra text. Mode 0 and modes out of range ask
// nothing (empty sub-kind).
struct tbgrequest
{
    QString p1, p4;
};
tbgrequest backgroundrequest(int mode, const QString &server);

// The colour-table entry a line is drawn in for a mode (1 "Error" to 11
// "Default"), or 0 for the dark grey of schedule modes' lines that carry no
// message id.
int backgroundcategory(int mode, const QString &line);
// The same as 0xRRGGBB from the viewer's colour table.
unsigned backgroundtextcolour(int mode, const QString &line, const tviewopts &opts);
// The viewer's background colour as 0xRRGGBB.
unsigned backgroundcolour(const tviewopts &opts);

class Tbackground_f final : public QWidget
{
    Q_OBJECT
public:
    explicit Tbackground_f(QWidget *parent = nullptr);
    ~Tbackground_f() override;

    // Fetches and shows the feed of a mode; a mode other than the one shown
    // empties the list and starts again from message id 0.
    void showdata(int mode);
    // The current server changed (slot of the current collector).
    void serverchanged(int slot);
    // The viewer's background colour on the panels and the list.
    void changecolor();

    int mode() const { return shown_; }
    int msgid = 0;
    int curserv = -1;  // slot shown
    int curcol = -1;   // its collector
    QComboBox *modebox = nullptr, *refreshbox = nullptr;
    QLabel *title = nullptr;
    QListView *list = nullptr;
    tmsgmodel *model = nullptr;
    QTimer *timer = nullptr;

signals:
    // After each fetch (and each pass in "Logo"): the gadgets refresh from it.
    void refreshed();

protected:
    void showEvent(QShowEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void restart();  // list emptied, feed from message id 0
    void modechosen(int index);
    void refreshchosen(int index);

    QWidget *panel_ = nullptr;  // the message list's panel
    tmsgdelegate *delegate_ = nullptr;
    int shown_ = -1;
    bool fetching_ = false;
    unsigned generation_ = 0;  // a fetch that returns into another generation is dropped
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Every open data window to the front.
void bringdatawindowsfront();
