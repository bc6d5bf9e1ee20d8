#pragma once
// Tlogon_f: the administrator's logon, verified against one server through
// one collector. Accepted after a logon or "Bypass logon..."; rejected by
// "Exit program".
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tlogon_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Tlogon_f(QWidget *parent = nullptr);

    QLineEdit *useredit = nullptr;
    QLineEdit *passedit = nullptr;
    QComboBox *collectorbox = nullptr;  // item data: collector slot
    QComboBox *serverbox = nullptr;     // item data: server index
    QLabel *statuslabel = nullptr;
    QPushButton *logonbut = nullptr;
    QPushButton *exitbut = nullptr;
    QPushButton *bypassbut = nullptr;

    bool bypassed() const { return bypassed_; }

    void logonbutClick();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void fillcollectors();
    void fillservers();
    bool filled_ = false;
    bool autodone_ = false;
    bool bypassed_ = false;
};

// The "Change password" and "New logon" dialogs as the request layer's
// logon hooks, the server version hook, and "Add a data collector" for
// selectcollector. Call once from main() after the QApplication exists.
void installlogonhooks();
