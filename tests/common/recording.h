#pragma once
// What a test records of the viewer's prompts, and its screenshots on request.
#include "core/prompts.h"
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QWidget>

// Every box as "caption|text"; every question answered No.
class recordingprompter : public tprompter
{
public:
    QStringList boxes;
    void msgbox(const QString &text, const QString &caption) override { boxes << caption + u'|' + text; }
    bool question(const QString &, const QString &) override { return false; }
};

// Saves w into the folder KORVALA_SHOTS names, when it names one.
inline void saveshot(QWidget *w, const QString &file)
{
    const QByteArray dir = qgetenv("KORVALA_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    QApplication::processEvents();
    w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(file));
}
