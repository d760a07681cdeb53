#pragma once
// The waits of a voice-mail transfer. Every wait polls in steps and is bounded by a count of
// steps; the defaults are the system's (5 ms steps, 30 s answer waits, 15 s within a block),
// and tests shrink them instead of sleeping for real time-outs.
namespace zvk {

struct VelloraTiming {
  // Poll step of every flag and input wait.
  int pollMs = 5;
  // Empty polls allowed within one block before the input counts as dry (15 s).
  int readEmptyPolls = 3000;
  // Empty polls allowed while skipping blocks of a file or pipe.
  int skipEmptyPolls = 100;
  // Answer, data and start waits (30 s).
  int waitPolls = 6000;
  // Backup start: seconds per attempt and attempts.
  int startIntervalPolls = 1000;
  int startRetries = 5;
  // The wait for the tar parser thread to report running.
  int parserStartPolls = 40;
  // Pauses around the abort when the tar parser thread does not start.
  int failedStartPauseMs = 1000;
  // End blocks of a restore: answer wait in steps of endStepMs.
  int endStepMs = 30;
  int endSteps = 1200;
  // Pause between two restored files.
  int filePauseMs = 1000;
  // The wait for the tar parser thread to stop (closeDlg).
  int stopPolls = 600;
  // The WAV conversion's wait for audio data (checks of pollMs).
  int audioPolls = 600;
};

}  // namespace zvk
