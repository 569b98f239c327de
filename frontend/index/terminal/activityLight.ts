// A light that each pulse turns on and that goes off `ms` after the last one.
export const ACTIVITY_MS = 900;

export type ActivityLight = { pulse: () => void; clear: () => void };

export function createActivityLight(set: (lit: boolean) => void, ms = ACTIVITY_MS): ActivityLight {
  let timer: ReturnType<typeof setTimeout> | undefined;
  return {
    pulse: () => {
      set(true);
      clearTimeout(timer);
      timer = setTimeout(() => set(false), ms);
    },
    clear: () => clearTimeout(timer),
  };
}
