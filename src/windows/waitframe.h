#pragma once
// Twaitframe_f: the wait frame every data window embeds (`wframe`), showing
// how long its request has been waiting once that passes 4 seconds.
#include "core/requesthooks.h"
#include <QFrame>

class QLabel;
class QPushButton;
class tsocketthread;

class Twaitframe_f final : public QFrame, public twaitview
{
    Q_OBJECT
public:
    explicit Twaitframe_f(QWidget *parent);
    // Readies the frame for a wait: centred in its window, on top, counter 0.
    void start(const QString &server);
    void appear() override;
    void refresh() override;
    void finished() override;

    QLabel *waitlabel = nullptr;
    QLabel *timelabel = nullptr;
    QPushButton *cancelbut = nullptr;
};

// The data window's wait when it is not running a multi-server request: on
// the embedded frame once the window is on screen, else in a
// Twaitstatlocal_f ("Creating : " + caption + " for " + server).
void waitinwindow(QWidget *window, Twaitframe_f *frame, bool onscreen, const QString &server, tsocketthread &t);
