#pragma once
// Finds web addresses in message texts, so that the conversation view can show
// them as links: only "http://", "https://" and "www." addresses ever become one,
// and only http and https addresses are ever opened.

#include <QList>
#include <QStringView>
#include <QUrl>

struct TextLink {
    qsizetype start = 0; // in the text
    qsizetype length = 0;
    QUrl url; // "www." addresses get "http://" in front
};

// The addresses in text, in order, never overlapping. An address starts with
// "http://", "https://" or "www." (any letter case) where no letter or digit comes
// right before, runs up to a blank, a control character or one of <>"{}|\^` and
// leaves out punctuation at its end (.,;:!?' and closing brackets that were not
// opened inside it). Anything that is no valid http or https address with a host
// is skipped.
QList<TextLink> FindLinks(QStringView text);

// True for a valid http or https address with a host: the one rule for what may be
// handed to the browser, whether it comes from a message text or from the service.
bool isOpenableLink(const QUrl &url);
