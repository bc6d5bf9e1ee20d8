#pragma once
// Tperselect_f: the period a window looks back over, a start and an end each
// a date and a whole hour, rendered for select statements and for the
// date/time options of query commands.
#include <QDateTime>
#include <QFrame>

class QComboBox;
class QDateEdit;

class Tperselect_f final : public QFrame
{
    Q_OBJECT
public:
    // now: the moment the frame starts from (the clock unless a test gives one).
    explicit Tperselect_f(QWidget *parent = nullptr, const QDateTime &now = QDateTime());

    // " between 'yyyy-mm-dd hh:00:00' and 'yyyy-mm-dd hh:00:00'"
    QString period() const;
    // " begind=mm/dd/yyyy begint=hh:00 endd=mm/dd/yyyy endt=hh:00"
    QString periodact() const;
    QDateTime start() const;
    QDateTime stop() const;
    int periodhours() const;
    // True (after telling the user) when the period is longer than hours.
    bool overmaxperiod(int hours) const;
    // A quick choice of the last n hours, counted from now.
    void quick(int hours, const QDateTime &now = QDateTime());

    QDateEdit *fromdatepick = nullptr, *todatepick = nullptr;
    QComboBox *fromtimepick = nullptr, *totimepick = nullptr, *quickcombo = nullptr;
};
