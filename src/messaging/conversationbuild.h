#pragma once
// The conversation the view is asked to show, taken from the contact's record at that
// moment, so that a long one can be made into the view's document a slice at a time
// in later turns of the event loop without the record being held meanwhile. It also
// tells whether a conversation asked for continues the one taken before, so that only
// its new messages need adding.

#include "core/contactdata.h"
#include "messaging/conversationdocument.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

class ConversationBuild
{
public:
    explicit ConversationBuild(const ConversationDocument &document);

    enum class Taken {
        Anew,  // another conversation, or this one changed: show it anew
        Grown, // the one taken before with messages added at its end
    };

    // Takes the contact's conversation as it is now. Grown when it continues the one
    // taken before: the same contact under the same name, shown on the same day (the
    // time texts depend on it), and the messages taken before still its first ones.
    Taken take(const ContactData &contact, const QDateTime &now);
    void clear();

    // How many messages were taken.
    qsizetype size() const { return qsizetype(m_messages.size()); }

    // Messages [from, to) as ConversationDocument::html writes a conversation of only
    // these: a document of paragraphs.
    QString html(qsizetype from, qsizetype to) const;

private:
    bool continues(const ContactData &contact, const QDateTime &now) const;

    ConversationDocument m_document;
    bool m_taken = false;
    qint32 m_contactId = 0;
    QString m_name;
    QDateTime m_now;
    std::vector<MessageData> m_messages;
};
