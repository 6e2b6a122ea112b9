// The yardstick of the start-up benchmark: the least a full-screen ncurses
// program does before its first screen shows.
#include <curses.h>

int main() {
  initscr();
  cbreak();
  noecho();
  start_color();
  use_default_colors();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  attron(COLOR_PAIR(1));
  for (int row = 0; row < 24; ++row) {
    for (int col = 0; col < 80; ++col) mvaddch(row, col, 'x');
  }
  mvaddstr(24, 29, "Press Esc to Quit");
  refresh();
  getch();
  endwin();
  return 0;
}
