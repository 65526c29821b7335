/*
 * Checks how an obstacle is made, appended to a singly linked list and freed again. The fixture
 * owns a zeroed sentinel, which stands before the first member without counting as one, and a
 * single 12 by 7 bitmap that the obstacles share. Tests hand their obstacles to the list, so
 * TearDown can free them through freeObjectList before it releases the sentinel and, last, the
 * bitmap they point at.
 */
#include "play/object_list.h"

#include "support/allegro_env.h"

#include <allegro.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

class ObjectListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useAllegroWithoutScreen();
        // calloc leaves next null, which is what makes the list empty from the start.
        sentinel = static_cast<Object *>(calloc(1, sizeof(Object)));
        picture = create_bitmap_ex(15, 12, 7);
    }
    void TearDown() override
    {
        freeObjectList(sentinel);
        free(sentinel);
        destroy_bitmap(picture);
    }
    std::vector<Object *> members() const
    {
        std::vector<Object *> found;
        for (Object *o = sentinel->next; o; o = o->next)
            found.push_back(o);
        return found;
    }
    Object *sentinel = nullptr;
    BITMAP *picture = nullptr;
};

TEST_F(ObjectListTest, NewObstacleShowsItsPictureAsOneStillFrame)
{
    Object *o = newObstacle(picture, 256, -10, 3, -4, 5);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->cur, &o->anims[0]);
    EXPECT_EQ(o->anims[0].bitmap, picture);
    EXPECT_EQ(o->anims[0].loop, &o->anims[0]);
    EXPECT_EQ(o->anims[0].ticks, 70);
    EXPECT_EQ(o->anims[0].count, 70);
    EXPECT_EQ(o->anims[1].bitmap, nullptr);
    EXPECT_EQ(o->anims[1].loop, &o->anims[1]);
    EXPECT_EQ(o->w, 12);
    EXPECT_EQ(o->h, 7);
    EXPECT_EQ(o->x, 256);
    EXPECT_EQ(o->y, -10);
    EXPECT_EQ(o->vx, 3);
    EXPECT_EQ(o->vy, -4);
    EXPECT_EQ(o->spriteIndex, 5);
    EXPECT_EQ(o->next, nullptr);
    // Handing the obstacle to the list leaves its release to TearDown.
    appendObject(sentinel, o);
}

TEST_F(ObjectListTest, AppendKeepsTheOrderOfAppending)
{
    EXPECT_TRUE(members().empty());
    std::vector<Object *> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(newObstacle(picture, i, 0, 0, 0, i));
        appendObject(sentinel, made.back());
        // Checked after each append, so the first obstacle must stay at the head while later ones
        // go behind it.
        EXPECT_EQ(sentinel->next, made.front());
    }
    EXPECT_EQ(members(), made);
}

TEST_F(ObjectListTest, FreeingEmptiesTheListAndKeepsTheSentinel)
{
    freeObjectList(sentinel);  // an empty list releases nothing
    EXPECT_EQ(sentinel->next, nullptr);
    for (int i = 0; i < 4; ++i)
        appendObject(sentinel, newObstacle(picture, i, i, 0, 0, 0));
    freeObjectList(sentinel);
    EXPECT_EQ(sentinel->next, nullptr);
    // The sentinel is still usable; LeakSanitizer checks the members went.
    appendObject(sentinel, newObstacle(picture, 0, 0, 0, 0, 0));
    EXPECT_EQ(members().size(), 1u);
}

}  // namespace
