// The reply sound loads Qt Multimedia only when it first plays, and then plays the
// message sound through a QSoundEffect owned by the page.

#include "ui/messagecenter/messagecenterresources.h"
#include "ui/messagecenter/replysound.h"

#include <QByteArray>
#include <QFile>
#include <QMetaEnum>
#include <QMetaObject>
#include <QObject>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {
bool multimediaMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia.so");
}
} // namespace

class TestReplySound : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheLibraryOnFirstPlayOnly();
};

void TestReplySound::loadsTheLibraryOnFirstPlayOnly()
{
    // Nothing of this program links it: it comes with the first sound.
    QVERIFY(!multimediaMapped());
    auto owner = std::make_unique<QObject>();
    ReplySound sound(owner.get());
    QVERIFY(!sound.player());
    QVERIFY(!multimediaMapped());

    const QUrl source = MessageCenterResources::messageSound();
    QVERIFY(sound.play(source));
    QVERIFY(multimediaMapped());
    QPointer<QObject> player = sound.player();
    QVERIFY(player);
    QCOMPARE(player->metaObject()->className(), "QSoundEffect");
    QCOMPARE(player->objectName(), QStringLiteral("MESSAGE_WAV"));
    QCOMPARE(player->parent(), owner.get());
    QCOMPARE(player->property("source").toUrl(), source);
    // The sound is read and rings (without a sound server too, into nowhere); it is also
    // left to finish loading before the player goes.
    const QMetaEnum status =
        player->metaObject()->enumerator(player->metaObject()->indexOfEnumerator("Status"));
    QTRY_COMPARE(QByteArray(status.valueToKey(player->property("status").toInt())),
                 QByteArray("Ready"));
    QTRY_VERIFY(player->property("playing").toBool());

    // Played again, the same player rings.
    QVERIFY(sound.play(source));
    QCOMPARE(sound.player(), player.data());

    owner.reset();
    QVERIFY(!player);
    QVERIFY(!sound.player());
}

QTEST_GUILESS_MAIN(TestReplySound)
#include "tst_replysound.moc"
