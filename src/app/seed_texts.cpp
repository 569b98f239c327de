/*
 * Holds the two notes files a new workspace gets: one describes the data folder, and one guides an
 * assistant working in the terminal. Both are raw strings with LF line ends that are converted to
 * CRLF once, on first request, and kept until the process ends.
 */
#include "app/seed_texts.hpp"

#include <string_view>

namespace qv {
namespace {
// Puts a carriage return before each line feed. Text already holding "\r\n" would become "\r\r\n",
// so the sources use bare line feeds.
std::string with_crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

constexpr std::string_view readme = R"(# .quorvella

This folder holds Quorvella's own data for this workspace. The app manages it,
so you can safely leave it alone.

- `calendar.json`: your calendar events.
- `todos.json`: your to-do items.

Both files are plain JSON arrays. You can point the built-in terminal (for
example with Claude Code) at them; their schemas follow.

**calendar.json**

```json
[
  {
    "id": "a1b2c3",
    "title": "Midterm exam",
    "date": "2027-10-14",
    "course": "BIO 101",
    "type": "exam",
    "notes": "Chapters 1-5"
  }
]
```

`date` is `YYYY-MM-DD`. `type` is a short free-form tag (`exam`, `assignment`,
`quiz`, `class`, `other`). `course` and `notes` are optional.

**todos.json**

```json
[
  {
    "id": "d4e5f6",
    "text": "Finish lab report",
    "done": false,
    "dueDate": "2027-10-10",
    "course": "BIO 101"
  }
]
```

`dueDate` is optional, `YYYY-MM-DD`.

Always write valid, pretty-printed JSON arrays without trailing commas, and
merge rather than overwrite, so that no existing entry is lost.
)";

constexpr std::string_view claude = R"(# Quorvella workspace

This folder is the user's workspace. The Quorvella desktop app browses its
files in the Documents tab and shows a Calendar and a To-Do list backed by
JSON files in `.quorvella/`.

## `.quorvella/calendar.json`

An array of events. `date` is `YYYY-MM-DD`; `type` is a short free-form tag
(`exam`, `assignment`, `quiz`, `class`, `other`). `course` and `notes` are
optional.

```json
[
  {
    "id": "unique-string",
    "title": "Problem set 3",
    "date": "2027-09-24",
    "course": "MATH 201",
    "type": "assignment",
    "notes": "Exercises 4.1-4.6"
  }
]
```

## `.quorvella/todos.json`

An array of to-dos. `dueDate` is optional (`YYYY-MM-DD`) and `link` is
optional. `sourceEventId` is set by the app when a to-do was created
automatically from a calendar event and points at that event's `id`. Leave
`sourceEventId` alone: the app keeps the to-do and the event in step when the
event is edited or deleted.

```json
[
  {
    "id": "unique-string",
    "text": "Submit problem set 3",
    "done": false,
    "dueDate": "2027-09-24",
    "course": "MATH 201",
    "link": "https://portal.example.edu/math201/assignments/3"
  }
]
```

Rules:

- Use short unique ids; never reuse one.
- Read the existing file and merge or append; do not overwrite other entries
  unless asked to replace everything.
- Write valid, pretty-printed JSON arrays (no trailing commas).
- **Always add a `link` to whichever address actually leads to the task
  whenever one is available or can reasonably be inferred: the assignment
  page, the course portal or learning-management system, a syllabus, a shared
  document, or the instructor's course site.**
- Leave `link` out only when nothing points anywhere, such as buying a
  notebook or e-mailing a teaching assistant.
- Clicking a task in the app's To-Do list opens this link, so it must lead
  straight to where the work happens, not to a page of search results.

## `.quorvella/quicklinks.json`

An array of shortcuts shown as buttons in the dashboard's Quick links card.
`label` is the button text and `url` is where it opens, scheme included.

```json
[
  {
    "id": "portal",
    "label": "Student portal",
    "url": "https://portal.example.edu"
  },
  {
    "id": "registrar",
    "label": "Registrar",
    "url": "https://registrar.example.edu"
  }
]
```

Rules:

- Use short unique ids; never reuse one.
- Merge or append; do not drop the user's other links.
- Write a pretty-printed JSON array (no trailing commas).
- The card live-reloads on save.
- Good candidates: the student portal, the learning-management system, the
  library, the registrar, a course homepage, a lab booking page: anything the
  user opens often.

## Pulling dates from a syllabus

When asked to pull assignments or exams from a syllabus (a `.pdf`, `.docx` or
`.xlsx` in the workspace), read it, extract the dated items and append them to
the files above, following the schemas.

The app live-reloads whenever these files change.
)";
}  // namespace

const std::string& data_folder_readme_text() {
  // A function-local static is initialised once, even if several threads call this first at the
  // same time, and the returned reference stays valid until exit.
  static const std::string text = with_crlf(readme);
  return text;
}

const std::string& claude_notes_text() {
  // This is the same one-time conversion, applied to the notes text.
  static const std::string text = with_crlf(claude);
  return text;
}
}  // namespace qv
