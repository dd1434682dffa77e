/*
 * Implements the recording fake player: each call appends its log line first, then changes state
 * the way MpvMedia does. generation_ grows with SetFileName, Play from the start, Stop and a move
 * to the next song, so a FinishCurrentLater posted earlier finds its generation stale and does
 * nothing. FinishCurrent and BreakOffCurrent let a test end the current song, moving on to next_
 * or not.
 */
#include "core/playback/FakeMedia.h"

#include "base/Errors.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace zephorn {

namespace {

// to_chars with no format gives the shortest form that reads back exactly, so 120.0 logs as
// "Seek:120" and 1.5 as "Seek:1.5".
std::string NumberText(double value) {
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return std::string(text, result.ptr);
}

} // namespace

void FakeMedia::SetFileName(const std::string& fileName) {
    Log("SetFileName:" + fileName);
    ++generation_;
    next_.clear();
    state_ = PlayState::Stopped;
    position_ = -1;
    fileName_ = fileName;
    if (fileName.empty()) {
        return;
    }
    // State is reset and fileName_ stored before the check, so after a throw FileName() still
    // names the file that failed.
    std::error_code error;
    if (failOnOpen_.contains(fileName) ||
        (failMissingFiles_ && !std::filesystem::is_regular_file(fileName, error))) {
        throw IoError("Cannot open file " + fileName);
    }
}

void FakeMedia::Play() {
    Log("Play");
    // Resuming a pause keeps generation_ and next_; only a start from the beginning counts as a
    // new song.
    if (state_ == PlayState::Paused) {
        state_ = PlayState::Playing;
        return;
    }
    ++generation_;
    next_.clear();
    state_ = PlayState::Stopped;
    position_ = -1;
    if (fileName_.empty()) {
        throw Error("No file to play");
    }
    if (failOnPlay_.contains(fileName_)) {
        throw IoError("Cannot play file " + fileName_ + ": unrecognized file format");
    }
    state_ = PlayState::Playing;
    position_ = 0;
}

void FakeMedia::Pause() {
    Log("Pause");
    if (state_ == PlayState::Playing) {
        state_ = PlayState::Paused;
    }
}

void FakeMedia::Stop() {
    Log("Stop");
    ++generation_;
    next_.clear();
    state_ = PlayState::Stopped;
    position_ = -1;
}

void FakeMedia::SetCurrentPosition(double seconds) {
    Log("Seek:" + NumberText(seconds));
    if (state_ == PlayState::Stopped) {
        throw Error("Cannot seek: nothing is playing");
    }
    position_ = seconds > 0 ? seconds : 0;
}

void FakeMedia::SetVolume(int hundredthsOfDecibel) {
    Log("SetVolume:" + std::to_string(hundredthsOfDecibel));
    volume_ = hundredthsOfDecibel;
}

void FakeMedia::SetMute(bool mute) {
    Log(std::string("SetMute:") + (mute ? "1" : "0"));
    muted_ = mute;
}

void FakeMedia::FailOn(const std::string& fileName, FailAt at) {
    (at == FailAt::Open ? failOnOpen_ : failOnPlay_).insert(fileName);
}

void FakeMedia::SetNextFileName(const std::string& fileName) {
    Log("SetNextFileName:" + fileName);
    if (playsAhead_) {
        next_ = fileName;
    }
}

void FakeMedia::FinishCurrent() {
    std::string next;
    // The swap empties next_ before the checks, so a next song that would fail is forgotten and
    // the end is reported as endOfStream.
    std::swap(next, next_);
    std::error_code error;
    if (!next.empty() && !failOnOpen_.contains(next) && !failOnPlay_.contains(next) &&
        !(failMissingFiles_ && !std::filesystem::is_regular_file(next, error))) {
        Log("NextStarted:" + next);
        ++generation_;
        fileName_ = next;
        state_ = PlayState::Playing;
        position_ = 0;
        Q_EMIT nextStarted();
        return;
    }
    state_ = PlayState::Stopped;
    position_ = -1;
    Q_EMIT endOfStream();
}

void FakeMedia::BreakOffCurrent(const std::string& reason) {
    state_ = PlayState::Stopped;
    position_ = -1;
    Q_EMIT playbackFailed(reason);
}

void FakeMedia::FinishCurrentLater() {
    laterGeneration_ = generation_;
    later_.Post();
}

} // namespace zephorn
