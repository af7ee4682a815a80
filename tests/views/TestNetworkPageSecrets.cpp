// A walk over every widget of the Hub, device, administration and Syncthing pages: with a
// saved Syncthing key, a typed one and an administrator token from a real login, no saved
// secret shows in any text, tooltip, accessible text or unmasked field.

#include "NetworkPageRig.h"
#include "views/network/AdminDangerView.h"
#include "views/network/DeviceManagementView.h"
#include "views/network/HubView.h"
#include "views/network/SyncthingView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The walk matches by substring, so no secret may be contained in another. Differing first words
// and endings let a hit name exactly one of them.
const QString savedKey = QStringLiteral("SAVED-SYNCTHING-KEY-7Q2");
const QString typedKey = QStringLiteral("TYPED-SYNCTHING-KEY-4M9");
const QString token = QStringLiteral("HUB-ADMIN-TOKEN-8Z1");

// Every text a widget offers to the eye or to assistive technology, each with where it is.
QList<std::pair<QString, QString>> shownTexts(QWidget *root)
{
    QList<std::pair<QString, QString>> texts;
    // findChildren() searches the whole tree, hidden widgets included, but leaves out the root
    // itself, so the page is prepended.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        const QString where = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
        // Captures by reference, so it is only valid within this turn of the loop. An entry reads
        // class, object name, kind, as in "QLabel syncthingDeviceId text"; empty texts are
        // dropped.
        auto add = [&texts, &where](const QString &kind, const QString &text) {
            if (!text.isEmpty())
                texts.append({where + u' ' + kind, text});
        };
        add(QStringLiteral("tooltip"), widget->toolTip());
        add(QStringLiteral("status tip"), widget->statusTip());
        add(QStringLiteral("what's this"), widget->whatsThis());
        add(QStringLiteral("accessible name"), widget->accessibleName());
        add(QStringLiteral("accessible description"), widget->accessibleDescription());
        add(QStringLiteral("window title"), widget->windowTitle());
        // For rich text this is the source with its markup, so a secret inside a link target is
        // found too.
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(QStringLiteral("text"), label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(QStringLiteral("text"), button->text());
        if (auto *box = qobject_cast<QGroupBox *>(widget))
            add(QStringLiteral("title"), box->title());
        // displayText() is what the field paints: mask characters in password mode, the real text
        // in normal mode. text() is read only in normal mode, because a masked field may rightly
        // hold a secret. An unmasked field therefore yields two entries, display and text.
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            add(QStringLiteral("placeholder"), edit->placeholderText());
            add(QStringLiteral("display"), edit->displayText());
            if (edit->echoMode() == QLineEdit::Normal)
                add(QStringLiteral("text"), edit->text());
        }
        // Takes the whole list and not just the current item, since opening the drop-down shows
        // the rest.
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(QStringLiteral("item"), combo->itemText(i));
        }
        if (auto *edit = qobject_cast<QTextEdit *>(widget))
            add(QStringLiteral("text"), edit->toPlainText());
        // QPlainTextEdit does not derive from QTextEdit, so the cast above misses it.
        if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
            add(QStringLiteral("text"), edit->toPlainText());
    }
    return texts;
}

// Where the secret shows; empty when nowhere.
QStringList placesShowing(QWidget *page, const QString &secret)
{
    QStringList places;
    // One place per matching text: a widget that shows the secret in its tooltip and its label is
    // listed twice.
    for (const auto &[where, text] : shownTexts(page)) {
        if (text.contains(secret))
            places.append(where);
    }
    return places;
}

} // namespace

class TestNetworkPageSecrets final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the test function, so the standard writable locations already point to test
    // directories when the rig is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void noSavedSecretShows()
    {
        // Declared before the pages, so it is destroyed after them.
        NetworkPageRig rig;
        const QJsonObject storage{{"hub_dir", "/hub"},         {"db_path", "/hub/hub.db"}, {"device_count", 1},
                                  {"offline_queue_count", 0}, {"event_count", 0},         {"admin_initialized", true},
                                  {"temp_file_dir", "/hub/tmp"}};
        // Both replies must be registered before the login button is clicked. This one carries the
        // token that the test later searches for.
        rig.answer(QStringLiteral("hub admin-login"),
                   {{"auth", QJsonObject{{"authenticated", true}, {"initialized", true},
                                         {"admin_username", "admin"}, {"token", token}}}});
        rig.answer(QStringLiteral("hub admin-status"),
                   {{"admin", QJsonObject{{"authenticated", true}, {"local_hub_running", true},
                                          {"admin_available", true}, {"admin_username", "admin"},
                                          {"denied_reason", ""}, {"status", storage}}}});
        HubAdminStatus running = HubAdminStatus::makeDefault();
        running.localHubRunning = true;
        running.status.adminInitialized = true;
        rig->setHubAdminStatus(running);
        SyncthingSettings settings = SyncthingSettings::makeDefault();
        // The saved key enters through the settings and the typed one through the field, so both
        // exist at once and can be told apart.
        settings.apiKey = savedKey;
        rig->setSyncthingSettings(settings);
        SyncthingStatus status;
        status.state = QStringLiteral("connected");
        // Not a secret: a known text that the walk has to find, so that an empty result elsewhere
        // means something.
        status.deviceId = QStringLiteral("DEVICE-ID-1");
        rig->setSyncthingStatus(status);

        // The token arrives through the page's own login.
        auto admin = rig.open<AdminDangerView>();
        QTest::keyClicks(control<QLineEdit>(admin.get(), QStringLiteral("loginPasswordField")), QStringLiteral("pw"));
        QTest::mouseClick(control<QPushButton>(admin.get(), QStringLiteral("loginAdminButton")), Qt::LeftButton);
        // The login finishes asynchronously, so both waits keep the event loop turning. Without
        // them the walk could run before the token exists and pass for nothing.
        QTRY_COMPARE_WITH_TIMEOUT(rig->hubAdminTokenInput(), token, 30000);
        QTRY_VERIFY(rig->hubAdminStatus().authenticated);
        // The masked field does hold it, so the walk below would see it if it were unmasked.
        QCOMPARE(control<QLineEdit>(admin.get(), QStringLiteral("adminTokenField"))->text(), token);

        auto syncthing = rig.open<SyncthingView>();
        QTest::keyClicks(control<QLineEdit>(syncthing.get(), QStringLiteral("apiKeyField")), typedKey);
        // Proves the keystrokes arrived; otherwise the later search for the typed key would
        // succeed on an empty field.
        QCOMPARE(rig->syncthingAPIKeyInput(), typedKey);

        // Opened after the login and the typing, so these pages are built while the view model
        // already holds all three secrets.
        auto hub = rig.open<HubView>();
        auto device = rig.open<DeviceManagementView>();
        // The walk does read the pages' texts.
        QCOMPARE(placesShowing(syncthing.get(), QStringLiteral("DEVICE-ID-1")),
                 QStringList{QStringLiteral("QLabel syncthingDeviceId text")});
        const QList<QWidget *> pages{hub.get(), device.get(), admin.get(), syncthing.get()};
        for (QWidget *page : pages) {
            QCOMPARE(placesShowing(page, savedKey), QStringList());
            QCOMPARE(placesShowing(page, token), QStringList());
            // Masked until the page's own toggle asks for it.
            QCOMPARE(placesShowing(page, typedKey), QStringList());
        }

        // With the key shown, only the typed key appears, and only in its field.
        QTest::mouseClick(control<QToolButton>(syncthing.get(), QStringLiteral("showAPIKeyButton")), Qt::LeftButton);
        QCOMPARE(placesShowing(syncthing.get(), savedKey), QStringList());
        // The list is compared exactly, so a third place or another order fails; display comes
        // first because shownTexts() adds it first. The outer parentheses keep the macro from
        // splitting the braced list at its comma.
        QCOMPARE(placesShowing(syncthing.get(), typedKey),
                 (QStringList{"QLineEdit apiKeyField display", "QLineEdit apiKeyField text"}));
    }
};

QTEST_MAIN(TestNetworkPageSecrets)
#include "TestNetworkPageSecrets.moc"
