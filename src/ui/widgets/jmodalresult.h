#pragma once
// The result a gradient button hands to its dialog; the numbers are those of
// QDialog::done() callers in this program (OK = 1, Cancel = 2, ...).

enum JModalResult {
    jmrNone = 0,
    jmrOk = 1,
    jmrCancel = 2,
    jmrAbort = 3,
    jmrRetry = 4,
    jmrIgnore = 5,
    jmrYes = 6,
    jmrNo = 7,
    jmrAll = 8,
    jmrNoToAll = 9,
    jmrYesToAll = 10,
};
