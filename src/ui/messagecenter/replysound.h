#pragma once
// The sound that greets a new reply, played through Qt Multimedia. That library (and the
// audio stack beneath it) is loaded when the sound first plays instead of with the
// program, whose start does not need it.

#include <QPointer>

class QObject;
class QUrl;

class ReplySound
{
public:
    // The player, made on first use, is a child of owner.
    explicit ReplySound(QObject *owner);

    // Plays source (set when the player is made); false when Qt Multimedia cannot be
    // loaded.
    bool play(const QUrl &source);
    // The player once made (a QSoundEffect), else null.
    QObject *player() const { return m_player; }

private:
    QObject *m_owner;
    QPointer<QObject> m_player;
};
