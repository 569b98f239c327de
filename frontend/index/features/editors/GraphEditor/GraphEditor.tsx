import '../../../../styles/editors.css';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { EditorToast, useToast } from '../EditorToast';
import { EditorTopBar } from '../EditorTopBar';
import type { EditorProps } from '../editorProps';
import { baseName, errorText, folderOf, newGraph, readJsonDoc, writeJsonDoc, type GraphFile } from '../formats';
import { useSaveController } from '../useSaveController';
import { backendApi } from '../../../shared/backendApi';
import { openDialog } from '../../../shared/desktop';
import { IconDownload } from '../../../shared/icons';
import { buildChart } from './buildChart';
import { TABLE_MAX_COLUMNS, TABLE_MAX_ROWS, separatorFor, splitTable, workspaceRelative } from './csvTable';
import { EquationSampler } from './equationSampler';
import { exportPng } from './exportPng';
import { GraphChart, type DrawnChartJS } from './GraphChart';
import { GraphSide } from './GraphSide';
import { loadGraph } from './loadGraph';

const SAVE_DELAY_MS = 600;

export function GraphEditor({ node, workspaceDir, onBack }: EditorProps) {
  const relPath = node.rel_path;
  const folder = folderOf(relPath);
  const toast = useToast();
  const showToast = toast.show;
  const [graph, setGraph] = useState<GraphFile | null>(null);
  const graphRef = useRef<GraphFile | null>(null);
  const chartRef = useRef<DrawnChartJS | undefined>(undefined);
  const [sampler] = useState(() => new EquationSampler());
  const { state: saveState, controller } = useSaveController({
    path: relPath,
    delayMs: SAVE_DELAY_MS,
    closeWrite: 'dirty',
    snapshot: () => graphRef.current,
    write: writeJsonDoc,
    onError: showToast,
  });

  useEffect(() => {
    let open = true;
    const finish = (loaded: GraphFile, writable: boolean) => {
      graphRef.current = loaded;
      setGraph(loaded);
      controller.markLoaded(writable);
    };
    readJsonDoc(relPath)
      .then((file) => {
        if (open) finish(loadGraph(file), true);
      })
      .catch((error: unknown) => {
        if (!open) return;
        finish(newGraph(), false);
        showToast(`Couldn't open ${baseName(relPath)}: ${errorText(error)}. Changes here are not saved.`);
      });
    return () => {
      open = false;
    };
  }, [relPath, controller, showToast]);

  // Every change: applied to a copy, which becomes the graph and, once loaded, the one to save.
  const updateGraph = useCallback(
    (change: (graph: GraphFile) => void) => {
      if (!graphRef.current) return;
      const copy = structuredClone(graphRef.current);
      change(copy);
      graphRef.current = copy;
      setGraph(copy);
      controller.changed();
    },
    [controller],
  );

  const chart = useMemo(() => (graph ? buildChart(graph, sampler) : null), [graph, sampler]);

  const loadCsv = useCallback(async () => {
    const picked = await openDialog({ multiple: false, filters: [{ name: 'CSV', extensions: ['csv', 'tsv'] }] });
    const chosen = Array.isArray(picked) ? picked[0] : picked;
    if (!chosen) return;
    const path = workspaceRelative(chosen, workspaceDir);
    try {
      const { rows, cut } = splitTable(await backendApi.readTextFile(path), separatorFor(path));
      updateGraph((g) => {
        g.mode = 'data';
        g.data.rows = rows;
      });
      if (cut) showToast(`Only the first ${TABLE_MAX_ROWS.toLocaleString('en-US')} rows and ${TABLE_MAX_COLUMNS} columns of the CSV were loaded`);
    } catch (error) {
      showToast(`Couldn't read CSV: ${errorText(error)}`);
    }
  }, [workspaceDir, updateGraph, showToast]);

  const runExport = useCallback(async () => {
    try {
      const written = await exportPng(chartRef.current ?? null, relPath);
      if (written !== null) showToast(`Exported ${baseName(written)}`);
    } catch (error) {
      showToast(`Export failed: ${errorText(error)}`);
    }
  }, [relPath, showToast]);

  if (!graph || !chart) {
    return (
      <div className="editor-frame">
        <EditorTopBar relPath={relPath} saveState={saveState} onBack={onBack} />
        <div className="viewer-loading">Loading…</div>
      </div>
    );
  }
  return (
    <div className="editor-frame graph-editor">
      <EditorTopBar relPath={relPath} saveState={saveState} onBack={onBack}>
        <div className="seg graph-mode">
          {(['data', 'math'] as const).map((mode) => (
            <button
              type="button"
              key={mode}
              className={graph.mode === mode ? 'on' : ''}
              onClick={() => updateGraph((g) => void (g.mode = mode))}
            >
              {mode === 'data' ? 'Data' : 'Equations'}
            </button>
          ))}
        </div>
        <span className="editor-spacer" />
        <button type="button" className="btn ghost" onClick={() => void runExport()}>
          <IconDownload size={13} /> Export PNG
        </button>
      </EditorTopBar>
      <div className="graph-body">
        <GraphSide graph={graph} update={updateGraph} onLoadCsv={() => void loadCsv()} />
        <div className="graph-canvas">
          <div className="graph-canvas-inner">
            <GraphChart key={`${graph.mode}:${chart.type}`} chart={chart} chartRef={chartRef} />
          </div>
        </div>
      </div>
      <EditorToast message={toast.message} dismiss={toast.dismiss} workspaceDir={workspaceDir} folder={folder} />
    </div>
  );
}
