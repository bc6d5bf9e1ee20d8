#pragma once
// "Activity log query": the form that composes a "q act" command for the
// console.
#include <QDate>
#include <QDialog>
#include <QTime>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

struct tactlogask
{
    QDate begind, endd;
    QTime begint, endt;
    QString msgno, search;
    int origin = 0;  // 0 all, 1 server, 2 client
    QString node, owner, sched, domain, ses;
};

// The command, or nullopt with the reason when a value cannot be written.
std::optional<QString> actlogquerytext(const tactlogask &a, QString *why = nullptr);

class Tactlogquery_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Tactlogquery_f(QWidget *parent = nullptr);
    tactlogask asked() const;
    // "Query the activity log": composes, keeps and closes with OK.
    void query();
    QString actlogquery;

    QDateEdit *begind = nullptr, *endd = nullptr;
    QTimeEdit *begint = nullptr, *endt = nullptr;
    QLineEdit *msgno = nullptr, *search = nullptr;
    QComboBox *origin = nullptr;
    QLineEdit *node = nullptr, *owner = nullptr, *sched = nullptr, *domain = nullptr, *ses = nullptr;
    QLabel *fault = nullptr;
};
