#pragma once
// Tnewlogon_f: another administrator for the run, checked against the server
// of the refused request (or the current one). Cancel keeps the old logon.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class Tnewlogon_f final : public QDialog
{
    Q_OBJECT
public:
    Tnewlogon_f(int colslot, const QString &server, const QString &line, QWidget *parent = nullptr);

    QLineEdit *useredit = nullptr;
    QLineEdit *passedit = nullptr;
    QLabel *messagelabel = nullptr;
    QPushButton *okbut = nullptr;
    QPushButton *cancelbut = nullptr;

    void okbutClick();
    void reject() override;

private:
    int colslot_;
    QString server_;
    QString oldadmin_, oldpasswd_;
};

// The main window's caption after a new logon: base + " --- " + admin + " is logged on".
void setnewlogoncaptionhook(std::function<void(const QString &suffix)> hook);
