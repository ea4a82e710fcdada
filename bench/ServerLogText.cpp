#include "ServerLogText.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace bench {

namespace {

constexpr std::array Subsystems = {"World", "Chunk", "Network", "Auth", "Storage", "Entity", "Scheduler", "Chat",
    "Inventory", "Physics", "Redstone", "Villager", "Pathfinder", "Loot", "Weather", "Backup", "Plugin", "Permissions",
    "Economy", "Mail"};
constexpr std::array Worlds = {"world", "world_nether", "world_the_end", "lobby", "creative"};
constexpr std::array Items = {"diamond_sword", "oak_log", "cobblestone", "iron_ingot", "bread", "torch",
    "redstone_dust", "ender_pearl", "golden_apple", "bow", "arrow", "shield"};
constexpr std::array Mobs = {"zombie", "skeleton", "creeper", "spider", "enderman", "witch", "slime", "villager"};
constexpr std::array Syllables = {"ka", "ri", "to", "mo", "zen", "dra", "vel", "nor", "ix", "el", "an", "or", "th",
    "qu", "bo", "sa", "lu", "fi", "gr", "ek"};

} // namespace

TServerLogText::TServerLogText(std::uint32_t seed) : Random(seed)
{
    std::uniform_int_distribution<int> syllable(0, static_cast<int>(Syllables.size()) - 1);
    std::uniform_int_distribution<int> byte(1, 254);
    for (int i = 0; i < 300; ++i) {
        Player player;
        const int parts = 2 + i % 3;
        for (int p = 0; p < parts; ++p)
            player.Name += Syllables[static_cast<std::size_t>(syllable(Random))];
        player.Name[0] = static_cast<char>(player.Name[0] - 'a' + 'A');
        if (i % 4 == 0)
            player.Name += std::to_string(i * 7 % 100);
        player.Address = std::to_string(byte(Random)) + "." + std::to_string(byte(Random)) + "."
            + std::to_string(byte(Random)) + "." + std::to_string(byte(Random));
        Players.push_back(player);
    }
    const std::array chat = {"anyone", "want", "to", "trade", "diamonds", "for", "iron", "where", "is", "the",
        "village", "lol", "brb", "thanks", "nice", "build", "server", "lag", "again", "help", "me", "at", "spawn",
        "please", "who", "killed", "my", "horse", "gg", "ok", "yes", "no", "tomorrow", "base", "farm", "come"};
    Words.assign(chat.begin(), chat.end());
}

void TServerLogText::appendPrefix(std::string& out, const char* thread, const char* level)
{
    Millis += std::uniform_int_distribution<int>(0, 40)(Random);
    const std::uint64_t seconds = Millis / 1000;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[2026-12-%02u %02u:%02u:%02u.%03u] [%s/%s]: ",
        static_cast<unsigned>(1 + seconds / 86400 % 28), static_cast<unsigned>(seconds / 3600 % 24),
        static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60),
        static_cast<unsigned>(Millis % 1000), thread, level);
    out += prefix;
}

void TServerLogText::appendAtLeast(std::string& out, std::size_t bytes)
{
    const std::size_t target = out.size() + bytes;
    while (out.size() < target)
        appendLine(out);
}

// Each kind of line picks a subsystem and a variant, which together make the templates.
void TServerLogText::appendLine(std::string& out)
{
    auto pick = [this](std::size_t count) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, count - 1)(Random));
    };
    auto number = [this](int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); };
    const Player& player = Players[pick(Players.size())];
    const std::size_t subsystemIndex = pick(Subsystems.size());
    const char* subsystem = Subsystems[subsystemIndex];
    const char* world = Worlds[pick(Worlds.size())];
    char line[512];
    const int kind = number(0, 99);
    ++Tick;
    // Counters drift rather than jump, as a running server's do.
    OnlinePlayers = std::max(0, OnlinePlayers + number(-1, 1));
    Entities = std::max(100, Entities + number(-20, 20));
    Heap = 800 + (Heap - 800 + number(-5, 9)) % 7000;
    if (kind < 12) {
        appendPrefix(out, "Server thread", "INFO");
        if (number(0, 1) == 0)
            std::snprintf(line, sizeof line, "%s[/%s:%d] logged in with id %d at ([%s]%.1f, %.1f, %.1f)\n",
                player.Name.c_str(), player.Address.c_str(), number(40000, 65000), number(100, 99999), world,
                number(-300000, 300000) / 100.0, number(600, 2500) / 10.0, number(-300000, 300000) / 100.0);
        else
            std::snprintf(line, sizeof line, "%s lost connection: %s\n", player.Name.c_str(),
                number(0, 2) == 0       ? "Disconnected"
                    : number(0, 1) == 0 ? "Timed out"
                                        : "Internal Exception: java.io.IOException");
    } else if (kind < 40) {
        appendPrefix(out, "Chat", "INFO");
        std::string message;
        for (int words = number(2, 8); words > 0; --words)
            message += (message.empty() ? "" : " ") + Words[pick(Words.size())];
        std::snprintf(line, sizeof line, "<%s> %s\n", player.Name.c_str(), message.c_str());
    } else if (kind < 60) {
        appendPrefix(out, "Server thread", "INFO");
        switch (number(0, 5)) {
        case 0:
            std::snprintf(line, sizeof line, "[%s] %s picked up %d x %s at %d, %d, %d\n", subsystem,
                player.Name.c_str(), number(1, 64), Items[pick(Items.size())], number(-5000, 5000), number(0, 255),
                number(-5000, 5000));
            break;
        case 1:
            std::snprintf(line, sizeof line, "%s was slain by %s\n", player.Name.c_str(), Mobs[pick(Mobs.size())]);
            break;
        case 2:
            std::snprintf(line, sizeof line, "%s has made the advancement [%s %s]\n", player.Name.c_str(), subsystem,
                Items[pick(Items.size())]);
            break;
        case 3:
            std::snprintf(line, sizeof line, "[%s] Saved %d chunks for level '%s' in %d ms\n", subsystem,
                number(0, 4000), world, number(1, 900));
            break;
        case 4:
            std::snprintf(line, sizeof line, "%s issued server command: /tp %d %d %d\n", player.Name.c_str(),
                number(-5000, 5000), number(0, 255), number(-5000, 5000));
            break;
        default:
            std::snprintf(line, sizeof line, "[%s] Spawned %d %s in %s (%d loaded chunks)\n", subsystem,
                number(1, 8), Mobs[pick(Mobs.size())], world, number(200, 3000));
            break;
        }
    } else if (kind < 80) {
        appendPrefix(out, "Server thread", "INFO");
        std::snprintf(line, sizeof line,
            "[%s] %d players, TPS %.2f, %d entities, heap %d MB, tick %llu\n", subsystem,
            OnlinePlayers, number(0, 9) == 0 ? number(1500, 2000) / 100.0 : 20.0, Entities, Heap,
            static_cast<unsigned long long>(Tick));
    } else if (kind < 97) {
        appendPrefix(out, "Server thread", "WARN");
        if (number(0, 2) == 0)
            std::snprintf(line, sizeof line, "[%s] %s moved too quickly! %.6f,%.6f,%.6f\n", subsystem,
                player.Name.c_str(), number(-99999, 99999) / 1e4, number(-9999, 9999) / 1e4,
                number(-99999, 99999) / 1e4);
        else
            std::snprintf(line, sizeof line,
                "[%s] Can't keep up! Is the server overloaded? Running %dms or %d ticks behind\n", subsystem,
                number(2000, 60000), number(40, 1200));
    } else {
        appendPrefix(out, "Server thread", "ERROR");
        std::snprintf(line, sizeof line, "Encountered an unexpected exception in %s\n", subsystem);
        out += line;
        out += "java.lang.IllegalStateException: Invalid state in ";
        out += subsystem;
        out += "Manager\n";
        // A subsystem fails in the same few places, so its traces repeat.
        const std::size_t at = subsystemIndex * 3 + pick(3);
        for (std::size_t frame = 0; frame < 4 + at % 9; ++frame) {
            std::snprintf(line, sizeof line, "\tat net.velmor.server.%s.%sHandler.on%s(%sHandler.java:%zu)\n",
                Subsystems[(at + frame) % Subsystems.size()], Subsystems[(at * 3 + frame) % Subsystems.size()],
                Mobs[(at + frame * 5) % Mobs.size()], subsystem, 20 + (at * 131 + frame * 37) % 1900);
            out += line;
        }
        return;
    }
    out += line;
}

} // namespace bench
