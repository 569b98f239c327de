// A light that each pulse turns on and that goes off `ms` after the last one. A pulse while it is lit only
// moves that end, so a flood's thousands of chunks a second set no state and start no timer each.
export const ACTIVITY_MS = 900;

export type ActivityLight = { pulse: () => void; clear: () => void };

export function createActivityLight(set: (lit: boolean) => void, ms = ACTIVITY_MS): ActivityLight {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let lastPulse = 0;
  const goOutWhenDue = () => {
    const left = lastPulse + ms - Date.now();
    if (left > 0) {
      timer = setTimeout(goOutWhenDue, left);
      return;
    }
    timer = undefined;
    set(false);
  };
  return {
    pulse: () => {
      lastPulse = Date.now();
      if (timer !== undefined) return;
      set(true);
      timer = setTimeout(goOutWhenDue, ms);
    },
    clear: () => {
      clearTimeout(timer);
      timer = undefined;
    },
  };
}
