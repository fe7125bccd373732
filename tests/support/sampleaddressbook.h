#pragma once
// The small address book of the tree model's and the presets' tests, read into a
// session as the service's answers give it. Contacts in display order: 6, 8, 7, 9, 1,
// 2, 3, 4, 5.
//
// Root
//   "" 98765 (Norway)      id 6
//   Archive                group 8, empty
//   Family                 group 20
//     anneli               id 8
//     Eve                  id 7
//     Cousins              group 21
//       Zed                id 9
//   Friends                group 10
//     Anna, ANNA, Bob      ids 1, 2, 3
//     Empty                group 12
//     Work                 group 11
//       carl, Dora         ids 4, 5

#include "addressbook/answerreaders.h"
#include "core/session.h"

inline void ReadSampleAddressBook(Session &session)
{
    ReadCountries(
        session, {QStringLiteral("47\tNO\tNorway\t47"), QStringLiteral("1\tUS\tUnited States\t1")});
    ReadGroups(session, {QStringLiteral("10\t0\tFriends"), QStringLiteral("11\t10\tWork"),
                         QStringLiteral("12\t10\tEmpty"), QStringLiteral("20\t0\tFamily"),
                         QStringLiteral("21\t20\tCousins"), QStringLiteral("8\t0\tArchive")});
    ReadContacts(
        session,
        {QStringLiteral("1\t10\t\tAnna\t4712345\t47\t0"),
         QStringLiteral("2\t10\t\tANNA\t5550147\t47\t0"),
         QStringLiteral("3\t10\t\tBob\t12345678\t1\t0"),
         QStringLiteral("4\t11\t\tcarl\t4799\t47\t0"), QStringLiteral("5\t11\t\tDora\t111\t1\t0"),
         QStringLiteral("6\t0\t\t\t98765\t47\t0"), QStringLiteral("7\t20\t\tEve\t222\t1\t0"),
         QStringLiteral("8\t20\t\tanneli\t333\t1\t0"), QStringLiteral("9\t21\t\tZed\t444\t1\t0")},
        {});
}
