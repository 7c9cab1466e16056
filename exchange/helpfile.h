// The help topic file "nsse.hlp": plain text, one topic per context number.
//
// A topic starts with a line "[context] Title"; the lines after it, up to the next topic line,
// are its text, and a blank line separates paragraphs. Lines starting with "#" before the first
// topic are comments. Reading never fails on odd content: lines that do not fit the form are
// text of the topic they follow, a second topic with a context already seen is ignored, and a
// file that cannot be read gives no topics.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct HelpTopic {
    uint32_t context = 0;
    std::string title;
    std::vector<std::string> paragraphs;
};

class HelpFile {
public:
    // Reads the topics from the file's text; any earlier topics are dropped.
    void parse(std::string_view text);
    // Reads the file; false when it cannot be opened (the topics are then empty).
    bool load(const std::string& path);

    const HelpTopic* find(uint32_t context) const;
    // The topics in the order of the file.
    const std::vector<HelpTopic>& topics() const { return topics_; }

private:
    std::vector<HelpTopic> topics_;
    std::map<uint32_t, size_t> index_;
};
