#pragma once
// "Problem with TSM 6.1": shown after a failed select on a 6.1 server, with
// the select and the server's answer ready to be copied into a report.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Tproblem61_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Tproblem61_f(const QStringList &lines, QWidget *parent = nullptr);
    static QString fixedtext();

    QLabel *info = nullptr;
    QPlainTextEdit *memo = nullptr;
    QPushButton *closebut = nullptr;
};
