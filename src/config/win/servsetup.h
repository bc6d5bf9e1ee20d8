#pragma once
// The collector list, the server list of the current collector with its
// setup dialog, and the server selection every data window picks from.
#include "core/servrec.h"
#include "windows/jtform.h"
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The server name as stored: trimmed, each blank and ( ) , . / : ; made "_".
QString cleanservname(const QString &name);
// The level list of the setup dialog and the version each entry stores.
QStringList servlevels();
int levelvers(int entry);
// The entry that shows a stored version ("6.0 or above" for anything unlisted).
int levelentry(int tsmvers);
// "8.1.7" for 817.
QString servversiontext(int tsmvers);

// What the setup dialog saves, checked; nullopt with the message (and its
// box title) otherwise. others: the names of the other servers in use.
struct tservsetup
{
    QString name, host, admin, password, port;
    int level = 8;
    bool ssl = false, ipv6 = false, os390 = false, cross = true;
};
struct tsetupfault
{
    QString text, title;
};
std::optional<tsetupfault> checkservsetup(tservsetup &s, const QStringList &others, bool editing);
// The record to send: base with the dialog's values in.
tservrec setuprecord(const tservrec &base, const tservsetup &s);
// A new server's record before the dialog changes it.
tservrec newservrec();

// "Defined collectors" (2): the collector slots in use, with their versions.
class Tcollectors_f final : public Tjtform
{
    Q_OBJECT
public:
    explicit Tcollectors_f(QWidget *parent = nullptr);
    void buildcontent() override;
    void addcollector();
    void editcollector();
    void deletecollector();
    void setonline(bool on);
    bool FormCloseQuery() override;

    // How a collector's version is asked (tests answer it themselves).
    std::function<QString(int slot)> versionof;

private:
    int selectedslot() const;
    void changed();
};

// "ISP servers" (5): the servers of the current collector.
class Ttsmserv_f final : public Tjtform
{
    Q_OBJECT
public:
    explicit Ttsmserv_f(QWidget *parent = nullptr);
    void buildcontent() override;
    void addserver();
    void editserver();
    void deleteserver();
};

// "TSM server setup": a new server (index 99) or one of the current collector.
class Teditserv_f final : public QDialog
{
    Q_OBJECT
public:
    explicit Teditserv_f(int index, QWidget *parent = nullptr);
    // False (and nothing sent) on a fault, which is shown.
    bool save();
    bool loaded() const { return loaded_; }

    QLineEdit *nameedit = nullptr, *hostedit = nullptr, *portedit = nullptr, *adminedit = nullptr,
              *passwordedit = nullptr;
    QComboBox *levelbox = nullptr;
    QCheckBox *sslbox = nullptr, *ipv6box = nullptr, *os390box = nullptr, *crossbox = nullptr;

private:
    int index_;
    bool loaded_ = true;
    tservrec rec_;
};

// "Select server" / "Select server(s)": the servers of every collector by
// status, the views in cross mode. Accepted with result/index/text.
class Tservselect_f final : public QDialog
{
    Q_OBJECT
public:
    // minvers in the three-digit form; the servers are drawn by their status codes.
    Tservselect_f(int minvers, bool cross, QWidget *parent = nullptr);

    // A click on a cell, as the mouse gives it.
    void cellclick(int row, int column);
    // "Go" in cross mode.
    void go();

    QTableWidget *grid = nullptr;
    QPushButton *gobut = nullptr;
    int result = -1;  // a slot, -2 all servers, -3 several, -4 a view
    int index = -1;
    QString text;

private:
    void paint();
    int minvers_;
    bool cross_;
};
