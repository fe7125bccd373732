#pragma once
// The result codes the service writes as the first line of every answer. They are
// compared exactly.

#include <QLatin1String>

namespace ResultCode {
inline constexpr QLatin1String OK{"E_OK"};
inline constexpr QLatin1String Sequence{"E_SEQUENCE"};
inline constexpr QLatin1String Suspended{"E_SUSPENDED"};
inline constexpr QLatin1String Password{"E_PASSWORD"};
inline constexpr QLatin1String ServiceDisabled{"E_SERVICE_DISABLED"};
inline constexpr QLatin1String Mail{"E_MAIL"};
inline constexpr QLatin1String SmsLimitOut{"E_SMS_LIMIT_OUT"};
inline constexpr QLatin1String TooManyRecipients{"E_ALOTOF_RECIPIENTS"};
inline constexpr QLatin1String MustBeOneRecipient{"E_MUST_BE_ONE_RECIPIENT"};
inline constexpr QLatin1String No{"E_NO"};
// Never sent by the service: the sign-in reports an undelivered request with it.
inline constexpr QLatin1String Error{"E_ERROR"};
} // namespace ResultCode
