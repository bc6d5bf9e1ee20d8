#pragma once
// "Select client schedule": the client schedules of a domain with a tick
// box each and the number of clients associated with each.
#include <QDialog>

class Theadgrid_f;

class Tgetselgrid_f final : public QDialog
{
    Q_OBJECT
public:
    Tgetselgrid_f(const QString &domain, const QString &server, int colslot, QWidget *parent = nullptr);
    // Runs the two selects into the grid; false with why.
    bool fill(QString *why = nullptr);
    // The names of the ticked rows joined with ",".
    QString ticked() const;
    Theadgrid_f *hg = nullptr;

private:
    QString domain_, server_;
    int colslot_;
};

// kind 1 is the only kind: client schedules. The ticked names, or empty.
QString pickschedules(QWidget *owner, int kind, const QString &domain, int colslot, const QString &server);
