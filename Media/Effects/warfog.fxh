// The fog of war of what is drawn on the map. WarFogTexture covers the whole map; the blue
// channel of a texel (the first byte of each A8R8G8B8 texel, as the visibility tracker writes
// it) tells how well that place is seen: 1 in sight, 0 under the fog. No texture reads white:
// everything in sight. InvMapSize is 1 / the map's side; the map's corner lies at -side / 2 in
// x and z.

float InvMapSize = 0.0009765625;
texture WarFogTexture;

sampler2D sWarFog = sampler_state {
    Texture = <WarFogTexture>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
    AddressU = Clamp; AddressV = Clamp;
};

// The share of a colour that the fog leaves at a world position (pixel shaders); WAR_FOG_UV is
// the position's point on the fog texture (linear in the position, so a vertex shader may hand
// it on) and WAR_FOG_LIGHT_AT the share there.
#define WAR_FOG_UV(world) ((world).xz * InvMapSize + 0.5)
#define WAR_FOG_LIGHT_AT(uv) mix(0.35, 1.0, texture(sWarFog, uv).b)
#define WAR_FOG_LIGHT(world) WAR_FOG_LIGHT_AT(WAR_FOG_UV(world))

// The same at a point of the map's own image, whose texture point (0, 0) is the map's north-west
// corner: the image's v runs against the world's z.
#define WAR_FOG_LIGHT_MAP(uv) mix(0.35, 1.0, texture(sWarFog, vec2((uv).x, 1.0 - (uv).y)).b)
