#include "exchange/helpfile.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// "[1234] Title" → context and title; false for any other line.
bool parseTopicLine(std::string_view line, uint32_t& context, std::string& title)
{
    if (line.size() < 3 || line.front() != '[')
        return false;
    const size_t close = line.find(']');
    if (close == std::string_view::npos || close == 1)
        return false;
    const char* first = line.data() + 1;
    const char* last = line.data() + close;
    auto [end, error] = std::from_chars(first, last, context);
    if (error != std::errc() || end != last)
        return false;
    std::string_view rest = line.substr(close + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    title.assign(rest);
    return true;
}

std::string_view trimRight(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

}  // namespace

void HelpFile::parse(std::string_view text)
{
    topics_.clear();
    index_.clear();
    HelpTopic* current = nullptr;
    HelpTopic ignored;
    bool newParagraph = true;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimRight(text.substr(pos, end - pos));
        pos = end + 1;

        uint32_t context = 0;
        std::string title;
        if (parseTopicLine(line, context, title)) {
            if (index_.count(context)) {
                current = &ignored;
            } else {
                index_[context] = topics_.size();
                topics_.push_back(HelpTopic{context, std::move(title), {}});
                current = &topics_.back();
            }
            newParagraph = true;
            continue;
        }
        if (current == nullptr)
            continue;  // comments and anything else before the first topic
        if (line.empty()) {
            newParagraph = true;
            continue;
        }
        if (newParagraph || current->paragraphs.empty()) {
            current->paragraphs.emplace_back(line);
        } else {
            current->paragraphs.back() += ' ';
            current->paragraphs.back() += line;
        }
        newParagraph = false;
        // A list item stays a paragraph of its own.
        if (line.front() == '-')
            newParagraph = true;
    }
}

bool HelpFile::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        parse({});
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    parse(content.str());
    return true;
}

const HelpTopic* HelpFile::find(uint32_t context) const
{
    auto it = index_.find(context);
    return it == index_.end() ? nullptr : &topics_[it->second];
}
