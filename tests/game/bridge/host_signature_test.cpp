/*
 * Checks that a Java-style method signature is parsed into one letter per parameter plus a result
 * letter, and that argument lists are then matched against that parsed form by count, type and
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/bridge/host.h"

TEST(HostSignature, ParsesTheTypesTheHostMethodsUse) {
    const struct {
        const char* sig;
        const char* params;
        char result;
    } good[] = {
        {"()V", "", 'V'},
        {"()Z", "", 'Z'},
        {"(Ljava/lang/String;)V", "S", 'V'},
        {"(IZFLjava/lang/String;)F", "IZFS", 'F'},
        {"(Ljava/lang/String;Ljava/lang/String;)I", "SS", 'I'},
    };
    for (const auto& c : good) {
        std::optional<game::HostSignature> s = game::parseHostSignature(c.sig);
        // Stops the test here on failure, as the lines below dereference s.
        ASSERT_TRUE(s) << c.sig;
        EXPECT_EQ(s->params, c.params) << c.sig;
        EXPECT_EQ(s->result, c.result) << c.sig;
    }
    // Refused: missing parentheses, a missing, unknown or doubled result, unsupported parameter
    // types, a class name without its semicolon, an unclosed list.
    for (const char* bad : {"", "V", "()", "()X", "()VV", "(J)V", "(Ljava/lang/Object;)V",
                            "(Ljava/lang/String)V", "(I", "([I)V"}) {
        EXPECT_FALSE(game::parseHostSignature(bad)) << bad;
    }
    EXPECT_FALSE(game::parseHostSignature(nullptr));
}

TEST(HostSignature, ArgumentsMustMatchOneForOne) {
    // Dereferenced unchecked, so this signature must stay parseable; its params are "ZS".
    game::HostSignature sig = *game::parseHostSignature("(ZLjava/lang/String;)V");
    const game::HostArg right[] = {true, std::string("x")};
    const game::HostArg swapped[] = {std::string("x"), true};
    const game::HostArg tooFew[] = {true};
    EXPECT_TRUE(game::argsMatch(sig, right));
    EXPECT_FALSE(game::argsMatch(sig, swapped));
    EXPECT_FALSE(game::argsMatch(sig, tooFew));
    EXPECT_FALSE(game::argsMatch(sig, {}));
}
