#pragma once
// Comma-separated text cut into records and fields as spreadsheets write it: a
// record ends at any line end (CR LF, LF or CR alone) outside double quotes, so a
// quoted field may hold line breaks; double quotes group (a doubled one inside
// stands for one) and blanks stay. The separator is a comma, a semicolon or a tab.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class CsvTable
{
public:
    struct Record {
        QStringList fields;
        // The file's line on which the record starts, from 1.
        int line = 0;
        // The record held nothing but blanks and control characters.
        bool blank = false;
    };

    // The separator of the first record: a comma when it holds three outside double
    // quotes (as every line of our own files does), else the one of comma, semicolon
    // and tab that occurs most often there; a comma when none does.
    static QChar detectSeparator(QStringView text);
    // Every record, blank ones included; blanks and control characters at both ends
    // of a record are cut off before it is split. A double quote left open at the end
    // of the file groups nothing: that record ends at its first line end.
    static QList<Record> records(QStringView text, QChar separator);
    // One record's text cut into fields.
    static QStringList split(QStringView record, QChar separator);
    // Blanks and control characters cut off at both ends.
    static QStringView trim(QStringView text);
};
