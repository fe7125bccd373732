#pragma once
// One client wired as start-up wires it, for the message center's tests: session,
// settings in a fresh folder, a recording feedback port, the channel to a test's
// sandbox (or to a closed port), the flows and the context the page takes.
//
// Without a sandbox, fillAddressBook() gives the session this address book (the
// user is "alice"):
//
// Root
//   Anna          id 1   47 4712345 (Norway)
//   Bob           id 2   1 5550100 (United States)
//   Family        group 20
//     Eve         id 7
//     Max         id 8
//     Cousins     group 21
//       Zed       id 9
//   Friends       group 10
//     Carl        id 4
//     Dora        id 5
//     Empty       group 12

#include "addressbook/answerreaders.h"
#include "support/treepath.h"
#include "support/uiclient.h"

#include <QAbstractItemModel>

#include <memory>

struct MessageCenterClient : UiClient {
    explicit MessageCenterClient(const SandboxFixture *sandbox = nullptr,
                                 int transferTimeoutMs = 10000)
        : UiClient(sandbox, QString(), QUrl(QStringLiteral("https://web.example:8443")),
                   transferTimeoutMs)
    {
        // Tests that want the chime switch it on.
        settings->generalSettings.sound = false;
    }

    void fillAddressBook()
    {
        settings->SelectUser(QStringLiteral("alice"));
        session.UserId = QStringLiteral("7");
        session.SessionSequence = QStringLiteral("ABCDEFabcdef");
        ReadCountries(session, {QStringLiteral("47\tNO\tNorway\t47"),
                                QStringLiteral("1\tUS\tUnited States\t1")});
        ReadGroups(session, {QStringLiteral("10\t0\tFriends"), QStringLiteral("12\t10\tEmpty"),
                             QStringLiteral("20\t0\tFamily"), QStringLiteral("21\t20\tCousins")});
        ReadContacts(
            session,
            {QStringLiteral("1\t0\t\tAnna\t4712345\t47\t0"),
             QStringLiteral("2\t0\t\tBob\t5550100\t1\t0"),
             QStringLiteral("4\t10\t\tCarl\t4799\t47\t0"),
             QStringLiteral("5\t10\t\tDora\t111\t1\t0"), QStringLiteral("7\t20\t\tEve\t222\t1\t0"),
             QStringLiteral("8\t20\t\tMax\t333\t1\t0"), QStringLiteral("9\t21\t\tZed\t444\t1\t0")},
            {});
        ReadBalance(session, {QStringLiteral("480\t3\ttrue")});
    }
};
