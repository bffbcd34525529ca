#pragma once
#include "config/ReplyClassifier.h"

class TMainForm;

/// Interprets a classified reply for the configuration window of the selected device type: write
/// echo ("W"), configuration read ("R"), calibration values ("T","z" and "T","g"); other kinds are
/// ignored.
/// window: the configuration window, which also knows the log window.
void HandleConfigReply(TMainForm& window, const config::ReplyClass& reply);
