#pragma once
// Tchangepw_f: a new password for the administrator of a refused request,
// changed through the collector. After OK the new password is current.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class Tchangepw_f final : public QDialog
{
    Q_OBJECT
public:
    Tchangepw_f(int colslot, const QString &server, const QString &admin, QWidget *parent = nullptr);

    QLineEdit *newedit = nullptr;
    QLineEdit *confirmedit = nullptr;
    QLabel *messagelabel = nullptr;
    QPushButton *changebut = nullptr;
    QPushButton *cancelbut = nullptr;

    void changebutClick();
    void done(int r) override;

private:
    int colslot_;
    QString server_, admin_;
};
