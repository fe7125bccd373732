#include "ui/messagecenter/replysound.h"

#include <QLibrary>
#include <QLibraryInfo>
#include <QSoundEffect>
#include <QUrl>

#include <new>

namespace {

// QSoundEffect(QObject *parent), the one entry the program needs by name; the rest is
// reached through the meta-object (the source property and the play slot).
using Constructor = void (*)(void *self, QObject *parent);

Constructor loadConstructor()
{
    // Qt's own library folder first, so that a Qt outside the system's folders is found.
    QLibrary library(QLibraryInfo::path(QLibraryInfo::LibrariesPath) +
                         QStringLiteral("/Qt6Multimedia"),
                     QT_VERSION_MAJOR);
    if (!library.load()) {
        library.setFileNameAndVersion(QStringLiteral("Qt6Multimedia"), QT_VERSION_MAJOR);
        if (!library.load())
            return nullptr;
    }
    // The library stays loaded: QLibrary unloads only when asked.
    return reinterpret_cast<Constructor>(library.resolve("_ZN12QSoundEffectC1EP7QObject"));
}

QObject *makeSoundEffect(QObject *parent)
{
    static const Constructor construct = loadConstructor();
    if (!construct)
        return nullptr;
    // Sized by the header; the virtual destructor frees it as a QSoundEffect.
    void *memory = ::operator new(sizeof(QSoundEffect));
    construct(memory, parent);
    return static_cast<QObject *>(static_cast<QSoundEffect *>(memory));
}

} // namespace

ReplySound::ReplySound(QObject *owner) : m_owner(owner) {}

bool ReplySound::play(const QUrl &source)
{
    if (!m_player) {
        m_player = makeSoundEffect(m_owner);
        if (!m_player)
            return false;
        m_player->setObjectName(QStringLiteral("MESSAGE_WAV"));
        m_player->setProperty("source", source);
    }
    return QMetaObject::invokeMethod(m_player, "play");
}
