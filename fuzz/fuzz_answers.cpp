// Any bytes as a service answer: cut into lines, then through every reader of the
// address book, the replies, the account options, the banner and the update check.

#include "addressbook/answerreaders.h"
#include "banners/bannerrotation.h"
#include "core/session.h"
#include "messaging/messagehistory.h"
#include "protocol/commandchannel.h"
#include "signin/extdataanswer.h"
#include "signin/updatecheck.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines =
        SplitAnswerLines(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    Session session;
    session.codePage = CodePage(1252);
    MessageHistory history(session, [] { return quint32(1000); });
    ReadBalance(session, lines);
    ReadCountries(session, lines);
    ReadGroups(session, lines);
    ReadContacts(session, lines, {});
    history.ReadReplies(lines);
    history.AddReplies(lines, MessageHistory::ReplyText::AsReceived);
    ExtDataAnswer::read(QStringLiteral("E_OK"), lines, ExtData{},
                        QStringLiteral("https://ovik.example"));
    BannerRotation::ParseBannerId(lines.value(0));
    BannerRotation::HintText(lines.value(3), lines.value(2));
    UpdateCheck::updateQuestion(lines);
    return 0;
}
