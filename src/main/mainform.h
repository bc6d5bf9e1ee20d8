#pragma once
// The bar across the top of one monitor: main menu, one coloured button per
// server of the current collector, the selectors, the tray icon, and the
// status cycle that drives all of them once a minute.
#include "statuslogic.h"
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class Tnavigator_f;
class Tgadget_f;
class Tbackground_f;

struct tserverbutton
{
    QLabel *label = nullptr;
    unsigned colour = 0;  // 0xRRGGBB
    bool flashing = false;
};

class Tmainform_f : public QMainWindow
{
    Q_OBJECT
public:
    explicit Tmainform_f(QWidget *parent = nullptr);
    ~Tmainform_f() override;

    // The start sequence; runs by itself the first time the bar is shown.
    void startsequence();

    void statusupdate();
    void displayballoon(int kind, const QString &title, const QString &text);
    void set_collector_noconnection_status();
    void autoupdate();
    void updatecolcombo();
    void setmonitor(int index);
    void buildfavorites();
    void loadwinconfig();
    void savewinconfig();
    void deletewinconfig();
    // The automatic-update entry (0 "No update" to 7 "1 hour").
    void setautoupdate(int entry);
    // One tick of each timer (public so the cycle can be driven without waiting a minute).
    void flashtick();
    void autotick();
    void switchwindows();
    void emaillog();
    // The viewer options just taken: the navigator, gadget column and
    // background shown or hidden after them, the check marks of the
    // "Windows" menu, the desktop laid out again.
    void applyviewopts();

    static constexpr int buttons = 31;
    std::array<tserverbutton, buttons> butarr{};
    int flashcounter = 0;
    int collectorclicked = -1;
    int popupserver = -1;  // the server of the last mouse-down on a button
    int overall = 0;       // E of the last cycle
    bool attentionseen = false, requestseen = false;
    int interval = noupdateminutes, countdown = noupdateminutes;  // minutes

    // What the last balloon and sound were (the tray may not be visible).
    struct
    {
        int kind = 0;
        QString title, text;
    } balloon;
    QString lastsound;

    QMenu *windowsmenu = nullptr, *favoritesmenu = nullptr;
    QWidget *buttonpanel = nullptr, *attentionpanel = nullptr;
    QComboBox *colcombo = nullptr, *wincombo = nullptr, *autocombo = nullptr;
    QProgressBar *gauge = nullptr;
    QPushButton *savebut = nullptr;
    QLabel *servlabel = nullptr;
    QSystemTrayIcon *tray = nullptr;
    QPointer<Tnavigator_f> navigator;
    QPointer<Tgadget_f> gadgets;  // the column on the right
    QPointer<Tbackground_f> background;
    QTimer flashtimer, autotimer, gaugetimer, animtimer;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildmenus();
    void menuclick(int id);
    void installhooks();
    void placebuttons();
    void serverchanged();
    void togglecompanion(int id);
    void showtoggles();  // the check marks follow the options
    void animtick();

    bool cycling = false;
    bool started = false;
    int animframe = 0;
    std::vector<QIcon> animframes;
    QString basecaption;
    QString lastserver;
    QMenu *popup = nullptr;
    std::array<QAction *, 4> toggles{};
};
