#pragma once
// One country the service delivers to.

#include <QString>

struct CountryData {
    qint32 id = 0;
    QString code;
    QString name;
    QString phonePrefix; // international dialling prefix without "+"
};
