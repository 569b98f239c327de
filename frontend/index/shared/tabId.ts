// The main pages, as the frame and the views name them.
export type TabId = 'dashboard' | 'calendar' | 'todo' | 'documents' | 'study' | 'agents';
