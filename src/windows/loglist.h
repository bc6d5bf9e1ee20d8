#pragma once
// The generic log window: a caption, a text box and two buttons; the command
// routines fill it with a failed command and the server's answer.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class Tloglist_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Tloglist_f(QWidget *parent = nullptr);
    // Fills the text box with lines and shows the window under title.
    void showlines(const QString &title, const QStringList &lines);

    QPlainTextEdit *memo = nullptr;
    QPushButton *copybut = nullptr;
    QPushButton *okbut = nullptr;
};
