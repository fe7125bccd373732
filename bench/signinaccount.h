#pragma once
// Makes a large account for the sign-in benchmark: the sandbox's store seeded with
// groups, contacts and replies, and the client's data folder with one history file
// per contact. Made once per size and kept for later runs.

#include <QString>

struct SignInAccount {
    int contacts = 0;
    int messagesPerHistory = 0;
    QString folder;        // holds service/ (the sandbox's) and client/ (the data folder)
    QString serviceFolder; // --data of the sandbox
    QString clientFolder;  // the client's data folder, with Messages/
    qint64 historyBytes = 0;

    static constexpr int GroupCount = 200;
    static constexpr const char *login = "bench";
    static constexpr const char *password = "bench-password";

    // Makes (or finds already made) the account under workFolder; false with a
    // message on standard error when something could not be made.
    static bool prepare(SignInAccount &account, const QString &workFolder, int contacts,
                        int messagesPerHistory);
};
