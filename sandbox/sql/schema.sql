-- ovik-sandbox data model, created once in an empty data folder.
-- Ids are what the client sees on the wire. Groups, contacts and replies start
-- in different ranges so that a test mixing them up fails instead of passing
-- by luck. parent_id / group_id 0 is the root of an account's address book.

CREATE TABLE countries (
    id           INTEGER PRIMARY KEY,
    code         TEXT NOT NULL UNIQUE,  -- ISO 3166-1 alpha-2
    name         TEXT NOT NULL,         -- English name, UTF-8
    calling_code TEXT NOT NULL,         -- international prefix without "+"
    position     INTEGER NOT NULL       -- order of get_country: alphabetical by name
);

CREATE TABLE accounts (
    id                  INTEGER PRIMARY KEY AUTOINCREMENT,
    login               TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash       BLOB NOT NULL,   -- PBKDF2-HMAC-SHA256
    password_salt       BLOB NOT NULL,
    password_iterations INTEGER NOT NULL,
    suspended           INTEGER NOT NULL DEFAULT 0,
    plus                INTEGER NOT NULL DEFAULT 0,
    reply_service       INTEGER NOT NULL DEFAULT 1,
    mass_sending        INTEGER NOT NULL DEFAULT 1,
    single_recipient    INTEGER NOT NULL DEFAULT 0,
    recipient_limit     INTEGER NOT NULL DEFAULT 100,
    sms_balance         INTEGER NOT NULL DEFAULT 20,
    broadcast_count     INTEGER NOT NULL DEFAULT 0,
    forward_replies     INTEGER NOT NULL DEFAULT 0,
    replies_number      TEXT NOT NULL DEFAULT '',
    incoming_all        INTEGER NOT NULL DEFAULT 0,
    email_on_response   INTEGER NOT NULL DEFAULT 0,
    session_token       TEXT,            -- the "sequence" of the last login
    created             INTEGER NOT NULL -- unix seconds
);

CREATE TABLE groups (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    parent_id  INTEGER NOT NULL DEFAULT 0,
    name       TEXT NOT NULL
);
CREATE INDEX groups_by_account ON groups(account_id, parent_id);

CREATE TABLE contacts (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    group_id   INTEGER NOT NULL DEFAULT 0,
    name       TEXT NOT NULL DEFAULT '',
    phone      TEXT NOT NULL,
    country_id INTEGER NOT NULL REFERENCES countries(id),
    blocked    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX contacts_by_account ON contacts(account_id, group_id);

CREATE TABLE sent_messages (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    contact_id INTEGER REFERENCES contacts(id) ON DELETE SET NULL,
    phone      TEXT NOT NULL,           -- "+" prefix and number at sending time
    text       TEXT NOT NULL,
    parts      INTEGER NOT NULL,
    time       INTEGER NOT NULL
);
CREATE INDEX sent_by_account ON sent_messages(account_id);

CREATE TABLE replies (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    contact_id INTEGER NOT NULL REFERENCES contacts(id) ON DELETE CASCADE,
    time       INTEGER NOT NULL,        -- unix seconds
    text       TEXT NOT NULL,
    handed_out INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX replies_by_account ON replies(account_id, handed_out);

INSERT INTO sqlite_sequence(name, seq) VALUES
    ('accounts', 0), ('groups', 100), ('contacts', 1000), ('sent_messages', 0), ('replies', 5000);

PRAGMA user_version = 1;
