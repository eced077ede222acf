-- Curve: a SLIDE of one width that bends from its start lane to its end lane.
--
-- The curved slide of the editor runs this script with the globals of its handles: the length in
-- ticks, the width, the lateral move in lanes (both never negative), the start lane (counted from the
-- right when the slide moves to the left), the two symmetry toggles and the two flips. In the script
-- dialog the same names are its variables.
--
--!tvscr-begin
--title,曲線
--variable,beat,length,長さ,0,1,4
--variable,track,width,幅,1,16,4
--variable,track,xMove,横の移動,0,15,12
--variable,track,xOffset,開始レーン,0,15,0
--variable,check,symmetryH,左右対称,0
--variable,check,symmetryV,前後対称,0
--variable,check,flipH,左右反転,0
--variable,check,flipV,前後反転,0
--!tvscr-end

-- How far along the move the slide is at progress p (0 at the start, 1 at the end).
local function ease(p)
  if p <= 0 then
    return 0
  elseif p >= 1 then
    return 1
  end
  local h = symmetryH == 1
  local v = symmetryV == 1
  if h and v then
    -- out, then in
    if p < 0.5 then
      return 0.5 * math.sin(p * math.pi)
    end
    return 1 - 0.5 * math.sin(p * math.pi)
  elseif v then
    return (1 - math.cos(p * math.pi)) / 2
  elseif h then
    return math.sin(p * math.pi / 2)
  end
  return 1 - math.cos(p * math.pi / 2)
end

function main()
  local length = length or 0
  local move = xMove or 0
  local start = xOffset or 0
  local w = width or 1
  if w < 1 then
    w = 1
  end
  if length < 1 then
    return
  end

  -- The lane at progress p, counted from the left edge of the field.
  local function laneAt(p)
    local lane = start + math.floor(move * ease(p) + 0.5)
    if flipH == 1 then
      -- Worked out as a move to the right, then mirrored.
      lane = 16 - lane - w
    end
    return lane
  end

  -- Ticks rise from the point nearest the chart's start; with flipV that is the end of the move.
  local steps = math.min(length, 960)
  local lastLane = nil
  for i = 0, steps do
    local tick = i * length // steps
    local p = tick / length
    if flipV == 1 then
      p = 1 - p
    end
    local lane = laneAt(p)
    if lane ~= lastLane or i == steps then
      g_Elements[#g_Elements + 1] = { x = lane, width = w, tick = tick }
      lastLane = lane
    end
  end
end
