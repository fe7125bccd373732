/*
 * Reads typed numbers through libphonenumber's shared instance and turns its results into Qt
 * strings. Each region passes through regionOf first, so callers may give it in any case or leave
 * it empty.
 */
#include "addressbook/phonenumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {

std::string regionOf(const QString &region)
{
    // " no " becomes "NO". Anything not two bytes long becomes "ZZ", the library's unknown region,
    // with which only numbers that carry their country's prefix can be read.
    const std::string code = region.trimmed().toUpper().toStdString();
    return code.size() == 2 ? code : std::string("ZZ");
}

} // namespace

PhoneNumbers::Parsed PhoneNumbers::parse(const QString &text, const QString &defaultRegion)
{
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    Parsed parsed;
    PhoneNumber number;
    // A spreadsheet's "4.712E+10" or a stray letter is no number.
    if (util.ParseAndKeepRawInput(text.toStdString(), regionOf(defaultRegion), &number) !=
        PhoneNumberUtil::NO_PARSING_ERROR) {
        // The other fields keep their defaults, so unreadable text is neither possible nor valid.
        parsed.national = text.trimmed();
        return parsed;
    }
    std::string national;
    util.GetNationalSignificantNumber(number, &national);
    parsed.national = QString::fromStdString(national);
    parsed.callingCode = QString::number(number.country_code());
    // The source is filled in only by the parse that keeps the raw input; plain Parse would not do
    // here.
    parsed.international = number.country_code_source() != PhoneNumber::FROM_DEFAULT_COUNTRY;
    std::string region;
    util.GetRegionCodeForNumber(number, &region);
    // When the number itself settles no region, the main region of its calling code stands in.
    if (region == "ZZ" || region.empty())
        util.GetRegionCodeForCountryCode(number.country_code(), &region);
    parsed.region = region == "ZZ" ? QString() : QString::fromStdString(region);
    parsed.possible = util.IsPossibleNumber(number);
    parsed.valid = util.IsValidNumber(number);
    return parsed;
}

bool PhoneNumbers::isValidFor(const QString &text, const QString &region)
{
    const PhoneNumberUtil &util = *PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util.Parse(text.toStdString(), regionOf(region), &number) !=
        PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    // Parsing alone is not enough: a "+46" number parses with region "NO" but is not valid there.
    return util.IsValidNumberForRegion(number, regionOf(region));
}

int PhoneNumbers::callingCodeOf(const QString &region)
{
    return PhoneNumberUtil::GetInstance()->GetCountryCodeForRegion(regionOf(region));
}

QString PhoneNumbers::international(const QString &callingCode, const QString &national)
{
    // Avoids a bare plus before a number whose code is unknown.
    if (callingCode.isEmpty())
        return national;
    return QLatin1Char('+') + callingCode + national;
}
