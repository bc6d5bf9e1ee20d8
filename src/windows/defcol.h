#pragma once
// Tdefcol_f: adds a collector slot or edits one. Accepted with the slot it
// stored (storedslot); "Test connection" goes through the scratch slot.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Tdefcol_f final : public QDialog
{
    Q_OBJECT
public:
    // slot 0..19 edits that slot, -1 adds one.
    explicit Tdefcol_f(int slot = -1, QWidget *parent = nullptr);

    QLineEdit *nameedit = nullptr;
    QLineEdit *hostedit = nullptr;
    QComboBox *instancebox = nullptr;
    QRadioButton *ipv4but = nullptr;
    QRadioButton *ipv6but = nullptr;
    QCheckBox *tlsbox = nullptr;
    QLabel *statuslabel = nullptr;
    QPushButton *testbut = nullptr;
    QPushButton *okbut = nullptr;
    QPushButton *cancelbut = nullptr;

    int storedslot = -1;

    void testbutClick();
    void okbutClick();

private:
    bool checked();
    int chosenport() const;
    int slot_;
};
