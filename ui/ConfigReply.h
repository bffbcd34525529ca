#pragma once
#include "config/ReplyClassifier.h"

/// Interprets a classified reply for the configuration window of the selected device type: write
/// echo ("W"), configuration read ("R"), calibration values ("T","z" and "T","g"); other kinds are
/// ignored.
void HandleConfigReply(const config::ReplyClass& reply);
