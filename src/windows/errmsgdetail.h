#pragma once
// "Error message details": a server message line, its explanation from the
// server's help and the activity log five minutes either side of it.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;

class Terrmsgdetail_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Terrmsgdetail_f(QWidget *parent = nullptr);
    // Fills the window for line of server and shows it; parts whose request
    // fails stay empty.
    void getdata(const QString &line, const QString &server, int colslot);
    // What "Copy to clipboard" copies: 0 message, 1 explanation, 2 log, 3 all.
    QString copytext(int which) const;

    QPlainTextEdit *message = nullptr;
    QPlainTextEdit *explanation = nullptr;
    QListWidget *actlog = nullptr;
    QString number;
};
