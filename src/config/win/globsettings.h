#pragma once
// Tglobsettings_f, "Global settings": the collector's settings record, the
// periodic check records, the daily and consolidated report groups, the
// message filter list and the web users, on pages chosen from a tree. The
// window saves only what it has read whole: after a failed read it says why
// and its save buttons stay off, so no design value reaches the collector.
#include "boundform.h"
#include "config/setrec.h"
#include "windows/jform.h"
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;

class Tglobsettings_f final : public Tjform
{
    Q_OBJECT
public:
    explicit Tglobsettings_f(QWidget *parent = nullptr);
    // Reads everything (F5 reads again, dropping what was typed).
    void buildcontent() override;

    // Reads everything and fills the controls; false when a read failed.
    bool readall();
    // "&Ok" and the saves: false, with the reasons shown, when a value is
    // refused or the window has nothing whole to save.
    bool savedata();
    bool savechecks();
    bool savegroup(bool consolidated);
    void testmail();
    void buildnow(char subkind);
    // Web users; the line of a user as the collector keeps it.
    bool adduser(const QString &user, const QString &password, const QString &server, const QString &domains);
    bool edituser(int row, const QString &password, const QString &server, const QString &domains);
    bool copyuser(int row, const QString &newname);
    bool deleteuser(int row);
    // Added report texts: entry i (0..14) is custtext<i>.txt on the collector.
    bool readtext(int i);
    bool savetext();
    // "Specific message receiver editing".
    bool editspecific();

    struct tgrouppage
    {
        QListWidget *list = nullptr;
        QLineEdit *comment = nullptr;
        QCheckBox *active = nullptr;
        QListWidget *opts = nullptr;
        QPlainTextEdit *recv = nullptr;
        QPlainTextEdit *localrecv = nullptr;  // daily groups only
        QLabel *localcaption = nullptr;
        QPushButton *servers = nullptr;  // consolidated groups only
        QPushButton *save = nullptr;
        int current = 0;
    };

    tboundform form;
    QTreeWidget *pages = nullptr;
    QStackedWidget *stack = nullptr;
    QLabel *problem = nullptr;  // why nothing can be saved
    QCheckBox *errorbox = nullptr, *warningbox = nullptr, *severebox = nullptr;
    QRadioButton *plainbut = nullptr, *htmlbut = nullptr;
    std::array<QLineEdit *, 3> accountboxes{};
    QComboBox *historytime = nullptr;
    QComboBox *allhours = nullptr;
    std::array<QPlainTextEdit *, 5> filterboxes{};
    tgrouppage daily, cons;
    QTableWidget *webgrid = nullptr;
    QPlainTextEdit *maillog = nullptr;
    QListWidget *textlist = nullptr;
    QPlainTextEdit *textedit = nullptr;
    int textcurrent = -1;
    QPushButton *okbut = nullptr, *cancelbut = nullptr, *checksave = nullptr;
    QList<QPushButton *> savebuttons;

    bool readok = false;
    QString readwhy;
    tsetrec set;
    tattrec att{};
    tdreprec dailygroups{}, consgroups{};
    tlocsetrec loc;
    QStringList webusers;  // lines as kept

private:
    QWidget *emailpage();
    QWidget *alertpage();
    QWidget *checkspage();
    QWidget *reportpage();
    QWidget *grouppage(tgrouppage &p, bool consolidated);
    QWidget *filterpage();
    QWidget *webpage();
    QWidget *miscpage();
    QWidget *textpage();
    void addpage(const QString &title, QWidget *page);
    void fill();
    void fillgroups(tgrouppage &p, const tdreprec &r, bool consolidated);
    void showgroup(tgrouppage &p, int g, bool consolidated);
    void fillweb();
    bool storeweb(const QStringList &lines);
    void chooseservers();
    void setsaveable(bool on);
};
