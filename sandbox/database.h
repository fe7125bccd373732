#pragma once
// A thin RAII layer over one SQLite connection. Every value reaches SQL through
// bound parameters; errors become DatabaseError exceptions.

#include <cstddef>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <string_view>

class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement. Bind parameters with bind() (1-based, or all at once
// through Database::query), walk rows with next(), read columns 0-based.
class Statement
{
public:
    Statement(sqlite3 *db, std::string_view sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement &operator=(Statement &&) = delete;

    Statement &bind(int index, long long value);
    Statement &bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
    Statement &bind(int index, bool value) { return bind(index, value ? 1LL : 0LL); }
    Statement &bind(int index, std::string_view text);
    Statement &bind(int index, const std::string &text)
    {
        return bind(index, std::string_view(text));
    }
    Statement &bind(int index, const char *text) { return bind(index, std::string_view(text)); }
    Statement &bind(int index, std::nullptr_t);
    Statement &bindBlob(int index, std::string_view bytes);

    // Steps once: true while there is a row to read.
    bool next();
    // Steps to the end (for statements without rows).
    void run();

    long long integer(int column) const;
    bool flag(int column) const { return integer(column) != 0; }
    std::string text(int column) const;
    std::string blob(int column) const;
    bool isNull(int column) const;

private:
    [[noreturn]] void fail(const char *what) const;
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

class Database
{
public:
    // Opens (create: or creates) the file; WAL journal, a busy timeout so another
    // process (the "reply" subcommand) can write while a server runs, foreign keys on.
    Database(const std::string &path, bool create);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs a script of statements without parameters (schema, seed data).
    void exec(std::string_view sql);

    // Prepares a statement and binds the arguments to ?1, ?2, ...
    template <typename... Args> Statement query(std::string_view sql, const Args &...args)
    {
        Statement statement(m_db, sql);
        int index = 1;
        (statement.bind(index++, args), ...);
        return statement;
    }

    long long lastInsertId() const;
    int changes() const;

private:
    sqlite3 *m_db = nullptr;
};

// BEGIN IMMEDIATE now; ROLLBACK when destroyed without commit().
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};
