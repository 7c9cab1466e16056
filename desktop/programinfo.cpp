#include "desktop/programinfo.h"

#include "desktop/version.h"

#include <system_error>

namespace fs = std::filesystem;

std::string windowProgramVersionText()
{
    return "nsumwisese (Norvale Sumwise Special Edition) " + std::string(programVersion()) + "\n";
}

std::string noDisplayText(const std::string& display, const std::string& waylandDisplay)
{
    std::string where;
    if (display.empty() && waylandDisplay.empty())
        where = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    else
        where = "none could be reached (DISPLAY=" + (display.empty() ? std::string("unset") : display)
              + ", WAYLAND_DISPLAY=" + (waylandDisplay.empty() ? std::string("unset") : waylandDisplay) + ")";
    return "nsumwisese: Norvale Sumwise opens a window and needs a display (an X11 or Wayland\n"
           "desktop session), but " + where + ".\n"
           "Without a display, nsumwise-cli does the same calculations, for example:\n"
           "    nsumwise-cli solve payment --principal 250000 --rate 6.5 --periods 360\n"
           "    nsumwise-cli report FILE.nsb\n"
           "See nsumwise-cli --help or man nsumwise-cli.\n";
}

std::string windowProgramHelpText(const fs::path& helpFile, const ConfigPlaces& places)
{
    std::error_code error;
    const bool helpThere = fs::is_regular_file(helpFile, error);
    std::string text =
        "Usage: nsumwisese [-i] [FILE]\n"
        "       nsumwisese --version | --help\n"
        "Norvale Sumwise Special Edition: loans, annuities, savings and investments.\n"
        "\n"
        "  -i         skip the intro picture (-i FILE and -iFILE both open FILE)\n"
        "  -iconic    start as an icon\n"
        "  FILE       a calculation file (.nsb) to open at start\n"
        "  --version  print the version and exit\n"
        "  --help     print this help and exit\n"
        "\n"
        "Files:\n"
        "  help      "
        + helpFile.string() + (helpThere ? "" : " (missing)")
        + "\n"
          "  defaults  NS000100.cfg, read from the first of:\n"
          "              the current directory\n";
    if (!places.home.empty())
        text += "              " + places.home.string() + "\n";
    for (const fs::path& folder : places.systemFolders)
        text += "              " + folder.string() + "\n";
    if (places.home.empty())
        text += "            and not written: neither XDG_CONFIG_HOME nor HOME names a folder\n";
    else
        text += "            and written by Save as Defaults to " + places.home.string() + "\n";
    text += "\nThe full manual: man nsumwisese\n";
    return text;
}

InfoRequest infoRequest(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return InfoRequest::NONE;
    if (args[0] == "--version")
        return InfoRequest::VERSION;
    if (args[0] == "--help")
        return InfoRequest::HELP;
    return InfoRequest::NONE;
}
