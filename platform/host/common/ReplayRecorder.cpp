#include "platform/host/common/ReplayRecorder.h"

#include <variant>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SafeFile.h"
#include "platform/host/common/ReplayFile.h"
#include "platform/host/common/ReplayText.h"
#include "platform/services/analytics/Analytics.h"
#include "platform/services/purchases/LocalPurchases.h"

namespace cbx::host {

using namespace replaytext;

ReplayRecorder::ReplayRecorder() = default;
ReplayRecorder::~ReplayRecorder() = default;

void ReplayRecorder::attach(Engine& engine, std::uint64_t seed, Vec2 screen) {
    engine_ = &engine;
    head_.build = buildId();
    head_.seed = seed;
    head_.screen = screen;
    engine.input().tap = [this](const PointerEvent& event) { pointer(event); };
    engine.inputTap = [this](std::int64_t frame, const std::string& line) { note(frame, line); };
    engine.sceneTap = [this] { sceneStarts(); };
    if (auto* events = services::analytics(engine)) {
        events->levelEnded = [this] {
            if (file_ && headTaken_)
                writeOut(); // the level just won or lost is whole on the disk
        };
    }
}

void ReplayRecorder::pointer(const PointerEvent& event) {
    // The engine reads where the pointer is only while its primary button is held (a drag) or
    // from the press or release itself, so a move with no button held changes nothing in the
    // game: it is left out (a mouse over the page sends one every few milliseconds).
    if (event.button == 0 && event.kind == PointerEvent::Kind::Down)
        held_ = true;
    else if (event.button == 0 && event.kind == PointerEvent::Kind::Up)
        held_ = false;
    else if (event.kind == PointerEvent::Kind::Move && !held_)
        return;
    // Written straight into the text: a drag is a line every frame.
    appendWhole(inputs_, engine_->frameCount());
    inputs_ += ' ';
    appendPointerLine(inputs_, event);
    inputs_ += '\n';
    added();
}

Replay ReplayRecorder::headNow(bool resuming) const {
    Replay head;
    head.build = head_.build;
    head.seed = head_.seed;
    head.screen = engine_->screenSize();
    head.pixelsPerPoint = engine_->pixelsPerPoint();
    head.safeArea = engine_->safeArea();
    // A purchase paid and not yet credited is delivered during the run: playback on a fresh
    // store needs the ledger it came from.
    if (const auto* store = services::localPurchases(*engine_)) {
        head.ledger = store->ledgerText();
        head.ledgerUnwritable = !store->recordable();
    }
    if (const MemoryPrefStore* store = engine_->prefs().memory()) {
        for (const auto& [key, value] : store->values()) {
            ReplayPref pref;
            pref.key = key;
            pref.integer = std::holds_alternative<std::int32_t>(value);
            if (pref.integer)
                pref.intValue = std::get<std::int32_t>(value);
            else
                pref.floatValue = std::get<double>(value);
            head.prefs.push_back(std::move(pref));
        }
    }
    if (resuming) {
        const Engine::Clock clock = engine_->clock();
        const Random::State random = engine_->random().state();
        head.resume =
            ReplayResume{clock.frames, clock.timeNs, clock.accumulatorNs, random.state, random.inc};
    }
    return head;
}

void ReplayRecorder::note(std::int64_t frame, std::string_view line) {
    if (line == "start" && !headTaken_) {
        headTaken_ = true;
        head_ = headNow(false);
    }
    appendInput(inputs_, frame, line);
    added();
}

void ReplayRecorder::sceneStarts() {
    // The first build is the "start" just noted; each one after it is a level's start. Nothing
    // is written before the head is known.
    const bool first = scenesBuilt_++ == 0;
    if (!headTaken_)
        return;
    if (file_) {
        writeOut(); // the level before is whole on the disk
    } else if (keep_ > 0 && !first) {
        marks_.push_back({inputs_.size(), headNow(true)});
        trim();
    }
}

void ReplayRecorder::added() {
    if (file_) {
        if (inputs_.size() >= kFlushBytes && (headTaken_ || fileFailed_))
            writeOut();
    } else if (keep_ > 0 && inputs_.size() > keep_ && !marks_.empty()) {
        trim();
    }
}

void ReplayRecorder::trim() {
    if (inputs_.size() <= keep_ || marks_.empty())
        return;
    // The earliest level from which the rest fits, or else the current level alone.
    std::size_t at = marks_.size() - 1;
    for (std::size_t i = 0; i < marks_.size(); ++i)
        if (inputs_.size() - marks_[i].offset <= keep_) {
            at = i;
            break;
        }
    const std::size_t cut = marks_[at].offset;
    head_ = std::move(marks_[at].head);
    inputs_.erase(0, cut);
    marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    for (LevelMark& mark : marks_)
        mark.offset -= cut;
}

void ReplayRecorder::keepAtMost(std::size_t bytes) {
    keep_ = bytes;
    trim();
}

bool ReplayRecorder::writeOut() {
    if (!file_)
        return false;
    if (fileFailed_) {
        inputs_.clear(); // a file that failed gets nothing more, and memory stays as small
        return false;
    }
    if (!headWritten_) {
        headWritten_ = true;
        if (!file_->append(head_.headText())) {
            fileFailed_ = true;
            inputs_.clear();
            return false;
        }
    }
    const bool ok = file_->append(inputs_);
    inputs_.clear();
    fileFailed_ = !ok;
    return ok;
}

std::string ReplayRecorder::saveTo(const std::filesystem::path& dataDir) {
    if constexpr (!kHaveFiles)
        return "this build has no files";
    auto file = std::make_unique<ReplayFile>();
    std::string error = file->open(dataDir);
    if (!error.empty())
        return error;
    file_ = std::move(file);
    keep_ = 0;
    marks_.clear();
    if (headTaken_)
        writeOut();
    return {};
}

std::string ReplayRecorder::end() {
    if (!file_)
        return {};
    appendWhole(inputs_, engine_ ? engine_->frameCount() : 0);
    inputs_ += " end\n";
    writeOut();
    std::string error = file_->finish(!fileFailed_);
    file_.reset();
    return error;
}

std::string ReplayRecorder::text() const {
    std::string out = head_.headText();
    if (head_.resume) {
        // A replay cut to its latest levels begins with the level scene loading.
        appendInput(out, head_.resume->frames, "start");
    }
    out.reserve(out.size() + inputs_.size() + 32);
    out += inputs_;
    appendWhole(out, engine_ ? engine_->frameCount() : 0);
    out += " end\n";
    return out;
}

} // namespace cbx::host
