#pragma once
// The full node and virtual-machine selection dialogs: the kind of
// selection chosen with radio buttons, and selections stored on the
// collector under a name, loaded and deleted.
#include "core/nodeselection.h"
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tcomboframe_f;

class Tselfull : public QDialog
{
    Q_OBJECT
public:
    Tselfull(tselkind kind, const QString &serv, int col, QWidget *parent = nullptr);

    // Fills the lists from the target server and applies the current selection.
    void localformshow();
    void applyselectionstring(const QString &text);
    // The new selection string, or "" after telling the user what is missing.
    QString collectparms();
    // "Close": collect; a result becomes the process-wide selection and closes.
    bool closeifcollected();

    void saveas();
    void load();
    void remove();

    // Asks for a stored name (the list dialog unless replaced): mode 0 save,
    // 1 load, 2 delete; "" when cancelled.
    using tpicker = std::function<QString(int mode, const QStringList &names, const QString &preset)>;
    static tpicker setpicker(tpicker p);

    const tselkind kind;
    QString serv;
    int col;
    QRadioButton *rball, *rbprefix, *rbpostfix, *rbplatform = nullptr, *rbdomain = nullptr, *rbcolgroup = nullptr,
                                                *rbspecific;
    QLineEdit *prepostfix;
    QComboBox *listplatform = nullptr, *listdomain = nullptr, *listcolgroup = nullptr;
    Tcomboframe_f *listspecific;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    tselchoice choice() const;
    QStringList storednames();
    QString pick(int mode, const QString &preset);
    QString what() const;  // "node" or "VM"
};

class Tnodeselfull_f : public Tselfull
{
    Q_OBJECT
public:
    Tnodeselfull_f(const QString &serv, int col, QWidget *parent = nullptr)
        : Tselfull(tselkind::nodes, serv, col, parent)
    {}
};

class Tvmselfull_f : public Tselfull
{
    Q_OBJECT
public:
    Tvmselfull_f(const QString &serv, int col, QWidget *parent = nullptr) : Tselfull(tselkind::vms, serv, col, parent)
    {}
};
